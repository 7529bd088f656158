import QtQuick
import QtQuick.Controls

// A scrolling form that keeps the control with the keyboard in view, so Tab
// never leaves the keyboard out of sight. A list with the keyboard shows its
// current row.
Flickable {
    id: flick

    // Scrolls `item` fully into view, when it is inside this form.
    function reveal(item) {
        if (!item || flick.height <= 0)
            return
        let up = item
        while (up && up !== flick.contentItem)
            up = up.parent
        if (!up)
            return
        const top = item.mapToItem(flick.contentItem, 0, 0).y
        const lowest = Math.max(0, flick.contentHeight - flick.height)
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 16)
        else if (top + item.height > flick.contentY + flick.height)
            flick.contentY = Math.min(lowest, top + item.height - flick.height + 16)
    }

    contentWidth: width
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Connections {
        target: flick.Window.window
        function onActiveFocusItemChanged() {
            const item = flick.Window.activeFocusItem
            flick.reveal(item instanceof ListView ? item.currentItem : item)
        }
    }
}
