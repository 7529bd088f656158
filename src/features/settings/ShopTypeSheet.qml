import QtQuick
import QtQuick.Controls
import Ilvara

// The shop-type chooser in a tall sheet from the bottom edge; it can be
// dragged down or closed with Escape. Choosing a type closes it.
Drawer {
    id: sheet
    objectName: "shopTypeSheet"

    signal chosen(string id)

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: (parent ? parent.height : 600) * 0.85
    modal: true
    Overlay.modal: Rectangle {
        color: "#80000000"
    }
    focus: true
    onOpened: chooser.forceActiveFocus()

    ShopTypeChooser {
        id: chooser
        anchors.fill: parent
        showBack: false
        onChosen: (id) => sheet.chosen(id)
    }
}
