import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The heading over a section of the backup screen.
Label {
    Layout.fillWidth: true
    Layout.topMargin: 12
    color: IlvaraTheme.primary
    font.pixelSize: 14
    font.weight: Font.Medium
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
