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
        checkable: false
        checked: chip.modelData.selected
        flat: !chip.checked
        highlighted: chip.checked
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        onClicked: chips.pos.chooseCategory(chip.index) // qmllint disable unqualified
    }
}
