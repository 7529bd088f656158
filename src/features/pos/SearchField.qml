import QtQuick
import QtQuick.Controls
import Ilvara

// Search by name, SKU or barcode; a scanner types the code and presses Enter.
TextField {
    id: field
    objectName: "searchField"

    property PosModel pos
    // The arrow key down: on to the product grid.
    signal leaveDown()

    // Takes the keyboard with its text selected, so the next scan or search
    // replaces it; a key typed elsewhere (a scanner) starts that new text.
    function takeKeys(typed) {
        field.forceActiveFocus()
        if (typed === "") {
            field.selectAll()
            return
        }
        field.remove(0, field.length)
        field.insert(0, typed)
        field.pos.setSearchText(field.text)
    }

    text: field.pos ? field.pos.searchText : ""
    placeholderText: qsTr("Search or scan")
    Accessible.name: qsTr("Search or scan")
    ToolTip.visible: hovered && text === ""
    ToolTip.text: qsTr("Search or scan") + " (F2)"
    inputMethodHints: Qt.ImhNoPredictiveText
    EnterKey.type: Qt.EnterKeySearch
    leftPadding: 44
    rightPadding: clear.visible ? 44 : 12
    onTextEdited: field.pos.setSearchText(field.text)
    onAccepted: field.pos.submitSearch(field.text)
    Keys.onDownPressed: field.leaveDown()
    Keys.onEscapePressed: (event) => {
        if (field.text === "") {
            event.accepted = false
            return
        }
        field.pos.clearSearch()
    }

    Icon {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        iconName: "search"
        color: IlvaraTheme.onSurfaceVariant
    }
    ToolButton {
        id: clear
        objectName: "searchClear"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: field.text !== ""
        focusPolicy: Qt.NoFocus
        icon.source: "qrc:/Ilvara/app/icons/close.svg"
        Accessible.name: qsTr("Clear")
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Clear")
        onClicked: {
            field.pos.clearSearch()
            field.forceActiveFocus()
        }
    }
}
