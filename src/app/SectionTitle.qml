import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The heading over a group of controls or entries on a screen.
Label {
    Layout.fillWidth: true
    Layout.topMargin: 16
    Layout.bottomMargin: 4
    color: IlvaraTheme.primary
    font.pixelSize: 14
    font.bold: true
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
