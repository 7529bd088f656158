import QtQuick
import Ilvara

// The products as tiles of at most about 180 points, in list order. Arrow
// keys move through them, Enter adds; pulling the grid down fetches the catalogue.
GridView {
    id: grid
    objectName: "productGrid"

    property PosModel pos
    // Room under the last row for the bill bar.
    property real bottomRoom: 0

    signal fetchRequested()
    // Up from the first row, or a key typed (a scanner): back to the search field.
    signal leaveUp(string typed)

    readonly property int columns: Math.max(1, Math.ceil((width - 8) / 188))
    cellWidth: Math.floor((width - 8) / columns)
    cellHeight: 150
    leftMargin: 8
    topMargin: 4
    bottomMargin: grid.bottomRoom + 8
    clip: true
    keyNavigationEnabled: true
    currentIndex: -1
    boundsBehavior: Flickable.DragOverBounds
    // Tiles that leave are kept and given to the next results, not made anew.
    reuseItems: true
    model: grid.pos ? grid.pos.products : null
    onDragEnded: {
        if (grid.verticalOvershoot < -72)
            grid.fetchRequested()
    }
    onActiveFocusChanged: {
        if (grid.activeFocus && grid.currentIndex < 0 && grid.count > 0)
            grid.currentIndex = 0
    }

    Keys.onReturnPressed: grid.pos.addProductAt(grid.currentIndex)
    Keys.onEnterPressed: grid.pos.addProductAt(grid.currentIndex)
    Keys.onUpPressed: (event) => {
        if (grid.currentIndex < grid.columns)
            grid.leaveUp("")
        else
            grid.moveCurrentIndexUp()
    }
    Keys.onPressed: (event) => {
        // Whatever is typed here belongs in the search field.
        if (event.text.length > 0 && event.text.charCodeAt(0) >= 32 && event.text !== " "
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
            grid.leaveUp(event.text)
            event.accepted = true
        }
    }

    delegate: ProductTile {
        id: cell
        width: grid.cellWidth // qmllint disable unqualified
        height: grid.cellHeight // qmllint disable unqualified
        current: cell.GridView.isCurrentItem && cell.GridView.view.activeFocus
        onClicked: cell.GridView.view.pos.addProductAt(cell.index) // qmllint disable
    }
}
