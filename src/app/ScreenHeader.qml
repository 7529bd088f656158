import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The bar across the top of a screen opened over the home screen: a back
// button, the title and, at the end, the screen's own buttons (the children).
ToolBar {
    id: bar

    property string title
    // Test and accessibility handles for the back button and the title.
    property string backObjectName: "screenBack"
    property string titleObjectName: "screenTitle"
    property bool showsBack: true
    default property alias trailing: trailingRow.data

    signal back()

    background: Rectangle {
        color: IlvaraTheme.surface
    }

    RowLayout {
        anchors.fill: parent
        ToolButton {
            objectName: bar.backObjectName
            visible: bar.showsBack
            icon.source: "qrc:/Ilvara/app/icons/arrow-back.svg"
            Accessible.name: qsTr("Go back")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Go back")
            onClicked: bar.back()
        }
        Label {
            objectName: bar.titleObjectName
            Layout.fillWidth: true
            Layout.leftMargin: bar.showsBack ? 0 : 16
            text: bar.title
            textFormat: Text.PlainText
            font.pixelSize: 22
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        RowLayout {
            id: trailingRow
            spacing: 0
        }
    }
}
