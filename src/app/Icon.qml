import QtQuick
import QtQuick.Controls.impl
import QtQuick.Layouts

// One of our line icons, drawn in any colour.
IconImage {
    // An icon of ours by name ("translate"), or a full qrc: address.
    property string iconName

    source: iconName === "" ? "" : (iconName.startsWith("qrc:") ? iconName : "qrc:/Ilvara/app/icons/" + iconName + ".svg")
    // The side of the square icon, in logical pixels.
    property real size: 24

    width: size
    height: size
    Layout.preferredWidth: size
    Layout.preferredHeight: size
    sourceSize.width: size * 2
    sourceSize.height: size * 2
    fillMode: Image.PreserveAspectFit
}
