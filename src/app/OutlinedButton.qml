import QtQuick
import QtQuick.Layouts
import Ilvara

// A full-width outlined button; `selected` draws the thicker primary border.
TillButton {
    id: control

    property bool selected: false

    Layout.fillWidth: true
    implicitHeight: IlvaraTheme.buttonHeight
    flat: true
    background: Rectangle {
        radius: 12
        color: control.down ? IlvaraTheme.surfaceVariant
             : (control.selected ? IlvaraTheme.primaryContainer : "transparent")
        border.width: control.selected || control.visualFocus ? 3 : 1
        border.color: control.selected || control.visualFocus ? IlvaraTheme.primary : IlvaraTheme.outline
    }
}
