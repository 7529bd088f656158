import QtQuick
import QtQuick.Controls
import Ilvara

// "All" and one chip per category; the chosen one is lit.
ListView {
    id: chips
    objectName: "categoryChips"

    property PosModel pos

    orientation: ListView.Horizontal
    implicitHeight: 44
    spacing: 8
    clip: true
    model: chips.pos ? chips.pos.categories : []
    delegate: Button {
        id: chip
        required property var modelData
        required property int index
        objectName: "chip_" + chip.index
        text: chip.modelData.name
        font.capitalization: Font.MixedCase
        checkable: false
        checked: chip.modelData.selected
        flat: true
        contentItem: Label {
            text: chip.text
            font: chip.font
            color: chip.checked ? IlvaraTheme.onPrimaryContainer : IlvaraTheme.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        background: Rectangle {
            implicitHeight: 36
            radius: 8
            color: chip.checked ? IlvaraTheme.primaryContainer : "transparent"
            border.width: chip.visualFocus ? 2 : 1
            border.color: chip.checked || chip.visualFocus ? IlvaraTheme.primary : IlvaraTheme.outlineVariant
        }
        focusPolicy: Qt.TabFocus
        Accessible.name: chip.modelData.name
        onClicked: chips.pos.chooseCategory(chip.index) // qmllint disable unqualified
    }
}
