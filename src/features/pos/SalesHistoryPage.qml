import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The sales stored on this till, newest first, with those still waiting to
// reach the server marked; a sale opens in a sheet with its receipt actions.
// Keys: arrows move through the list, Enter opens a sale, F5 syncs now, Escape goes back.
StackPage {
    id: page
    objectName: "salesHistoryPage"

    readonly property SalesHistoryModel history: history

    function openSale(row) {
        list.currentIndex = row
        sheet.show(history.localIdAt(row))
    }
    // After the sheet: the list again (a sale sent meanwhile now shows as synced), on the same row.
    function reload() {
        const row = list.currentIndex
        history.load()
        list.currentIndex = Math.min(row, list.count - 1)
        list.forceActiveFocus()
    }

    SalesHistoryModel {
        id: history
    }
    // A new list starts on its first row, so Enter always has a sale to open.
    Connections {
        target: history
        function onCountChanged() {
            if (list.currentIndex < 0 && list.count > 0)
                list.currentIndex = 0
        }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F5) {
            history.syncNow()
            event.accepted = true
        }
    }

    title: qsTr("Sales")
    backObjectName: "historyBack"
    titleObjectName: "historyTitle"
    headerButtons: ToolButton {
        objectName: "syncNowButton"
        icon.source: "qrc:/Ilvara/app/icons/cloud-sync.svg"
        Accessible.name: qsTr("Sync now")
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Sync now") + " (F5)"
        onClicked: history.syncNow()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Button {
            id: waitingChip
            objectName: "waitingChip"
            Layout.leftMargin: 12
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            text: qsTr("Waiting to sync")
            font.capitalization: Font.MixedCase
            checkable: true
            checked: history.onlyUnsynced
            flat: true
            focusPolicy: Qt.TabFocus
            Accessible.name: text
            contentItem: RowLayout {
                spacing: 6
                Icon {
                    visible: waitingChip.checked
                    iconName: "check-circle"
                    size: 18
                    color: IlvaraTheme.onPrimaryContainer
                }
                Label {
                    text: waitingChip.text
                    font: waitingChip.font
                    color: waitingChip.checked ? IlvaraTheme.onPrimaryContainer : IlvaraTheme.onSurfaceVariant
                    textFormat: Text.PlainText
                }
            }
            background: Rectangle {
                implicitHeight: 36
                radius: 8
                color: waitingChip.checked ? IlvaraTheme.primaryContainer : "transparent"
                border.width: waitingChip.visualFocus ? 2 : 1
                border.color: waitingChip.checked || waitingChip.visualFocus ? IlvaraTheme.primary
                                                                            : IlvaraTheme.outlineVariant
            }
            onToggled: history.onlyUnsynced = waitingChip.checked
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                running: history.loading
                visible: running
            }

            Label {
                objectName: "historyEmpty"
                anchors.centerIn: parent
                visible: !history.loading && history.count === 0
                text: qsTr("Nothing here yet")
                color: IlvaraTheme.onSurfaceVariant
            }

            ListView {
                id: list
                objectName: "historyList"
                anchors.fill: parent
                visible: !history.loading && history.count > 0
                clip: true
                focus: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.DragOverBounds
                model: history
                ScrollBar.vertical: ScrollBar {}
                // Pulled down past the top: read the list again.
                onDragEnded: {
                    if (list.verticalOvershoot < -72)
                        history.load()
                }
                Keys.onReturnPressed: page.openSale(list.currentIndex)
                Keys.onEnterPressed: page.openSale(list.currentIndex)

                delegate: ItemDelegate {
                    id: row
                    required property int index
                    required property string reference
                    required property string subtitle
                    required property string total
                    required property bool synced
                    objectName: "sale_" + row.index
                    width: ListView.view.width
                    focusPolicy: Qt.NoFocus
                    highlighted: ListView.isCurrentItem && ListView.view.activeFocus
                    Accessible.name: row.reference + ", " + row.subtitle + ", " + row.total
                    onClicked: page.openSale(row.index) // qmllint disable unqualified

                    contentItem: RowLayout {
                        spacing: 16
                        Icon {
                            objectName: "syncIcon"
                            iconName: row.synced ? "cloud-done" : "cloud-upload"
                            color: row.synced ? IlvaraTheme.primary : IlvaraTheme.tertiary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "saleReference"
                                Layout.fillWidth: true
                                text: row.reference
                                textFormat: Text.PlainText
                                font.pixelSize: 16
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "saleSubtitle"
                                Layout.fillWidth: true
                                text: row.subtitle
                                textFormat: Text.PlainText
                                color: IlvaraTheme.onSurfaceVariant
                                elide: Text.ElideRight
                            }
                        }
                        Label {
                            objectName: "saleTotal"
                            text: row.total
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.bold: true
                        }
                    }
                    background: RowBackground {
                        lit: row.highlighted || row.down
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: IlvaraTheme.outlineVariant
                    }
                }
            }
        }
    }

    SaleSheet {
        id: sheet
        onDismissed: page.reload()
    }

    Component.onCompleted: {
        history.load()
        list.forceActiveFocus()
    }
}
