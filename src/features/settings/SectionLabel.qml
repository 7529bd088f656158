import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The heading of a group of settings.
Label {
    Layout.fillWidth: true
    Layout.topMargin: 16
    Layout.bottomMargin: 4
    leftPadding: 16
    color: IlvaraTheme.primary
    font.pixelSize: 14
    font.bold: true
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
