import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The Files tab: what the till saved, newest first and by kind; open, share or
// delete a document, or clear out the old ones from the title bar's menu.
// Keys: arrows move through the list, Enter opens, the Menu key or Shift+F10
// shows a document's actions, F5 reads the list again.
Page {
    id: page
    objectName: "filesPage"

    readonly property FilesModel files: filesModel

    // The actions of the document at `index`, beside its row.
    function openRowMenu(index) {
        const row = list.itemAtIndex(index) as FileRow
        if (!row)
            return
        list.currentIndex = index
        rowMenu.row = index
        rowMenu.key = row.key
        const at = row.mapToItem(list, row.width - rowMenu.width - 8, row.height / 2)
        rowMenu.popup(list, at.x, at.y)
    }
    // The document of the list's current row.
    function openCurrent() {
        const row = list.currentItem as FileRow
        if (row)
            filesModel.open(row.key)
    }
    function takeKeys() {
        if (list.visible)
            list.forceActiveFocus()
        else
            page.forceActiveFocus()
    }

    FilesModel {
        id: filesModel
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F5) {
            filesModel.load()
            event.accepted = true
        }
    }

    header: ScreenHeader {
        title: qsTr("Files")
        titleObjectName: "filesTitle"
        showsBack: false
        ToolButton {
            id: moreButton
            objectName: "filesMore"
            icon.source: "qrc:/Ilvara/app/icons/more-vert.svg"
            Accessible.name: qsTr("More options")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("More options")
            onClicked: pageMenu.popup(moreButton, moreButton.width - pageMenu.width, moreButton.height)

            Menu {
                id: pageMenu
                objectName: "filesMenu"
                // As wide as its entry needs in any language, up to the page's width.
                width: Math.min(Math.max(implicitWidth, pruneItem.implicitWidth), page.width - 16)
                MenuItem {
                    id: pruneItem
                    objectName: "pruneFiles"
                    text: qsTr("Delete files older than 120 days")
                    Accessible.name: text
                    onTriggered: filesModel.prune()
                }
                onClosed: page.takeKeys()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        ListView {
            id: chips
            objectName: "kindChips"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            implicitHeight: 44
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: filesModel.kinds
            delegate: TillButton {
                id: chip
                required property var modelData
                required property int index
                objectName: "kind_" + chip.index
                text: chip.modelData.label
                font.capitalization: Font.MixedCase
                checkable: false
                checked: chip.modelData.selected
                flat: true
                focusPolicy: Qt.StrongFocus
                contentItem: Label {
                    text: chip.text
                    textFormat: Text.PlainText
                    font: chip.font
                    color: chip.checked ? IlvaraTheme.onPrimaryContainer : IlvaraTheme.onSurfaceVariant
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 36
                    radius: 8
                    color: chip.checked ? IlvaraTheme.primaryContainer : "transparent"
                    border.width: chip.visualFocus ? 2 : 1
                    border.color: chip.checked || chip.visualFocus ? IlvaraTheme.primary : IlvaraTheme.outlineVariant
                }
                onClicked: filesModel.chooseKind(chip.index) // qmllint disable unqualified
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: !filesModel.loading
            spacing: 8
            Icon {
                iconName: "storage"
                size: 20
                color: IlvaraTheme.onSurfaceVariant
            }
            Label {
                objectName: "folderSize"
                Layout.fillWidth: true
                text: filesModel.folderText
                textFormat: Text.PlainText
                color: IlvaraTheme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: filesModel.loading
                visible: running
            }

            Label {
                objectName: "filesEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 440)
                visible: !filesModel.loading && list.count === 0 && text !== ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: filesModel.emptyText
                textFormat: Text.PlainText
                color: IlvaraTheme.onSurfaceVariant
            }

            ListView {
                id: list
                objectName: "filesList"
                anchors.fill: parent
                visible: !filesModel.loading && list.count > 0
                model: filesModel.documents
                clip: true
                focus: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: {
                    if (list.verticalOvershoot < -72)
                        filesModel.load()
                }
                Keys.onReturnPressed: page.openCurrent()
                Keys.onEnterPressed: page.openCurrent()
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Menu
                            || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                        page.openRowMenu(list.currentIndex)
                        event.accepted = true
                    }
                }

                delegate: FileRow {
                    onOpenRequested: (key) => filesModel.open(key) // qmllint disable unqualified
                    onMenuRequested: (index) => page.openRowMenu(index) // qmllint disable unqualified
                }
            }
        }
    }

    Menu {
        id: rowMenu
        objectName: "fileActions"
        // The row it was opened beside, and the key of that row's document.
        property int row: -1
        property var key
        width: Math.max(implicitWidth, openItem.implicitWidth, shareItem.implicitWidth, deleteItem.implicitWidth)
        MenuItem {
            id: openItem
            objectName: "fileOpen"
            text: qsTr("Open")
            Accessible.name: text
            onTriggered: filesModel.open(rowMenu.key)
        }
        MenuItem {
            id: shareItem
            objectName: "fileShare"
            text: qsTr("Share")
            Accessible.name: text
            onTriggered: filesModel.share(rowMenu.key)
        }
        MenuItem {
            id: deleteItem
            objectName: "fileDelete"
            text: qsTr("Delete")
            Accessible.name: text
            onTriggered: filesModel.remove(rowMenu.key)
        }
        onClosed: page.takeKeys()
    }

    // The list is read again whenever the tab comes into view, so documents
    // saved on other screens show up, and the list takes the keyboard.
    onVisibleChanged: {
        if (page.visible)
            filesModel.load()
        focusSoon.restart()
    }
    Component.onCompleted: {
        filesModel.load()
        focusSoon.restart()
    }
    Timer {
        id: focusSoon
        interval: 0
        onTriggered: {
            if (page.visible)
                page.takeKeys()
        }
    }
}
