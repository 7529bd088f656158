import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The customers who owe money: how many and how much, a row each with a tick
// and a call button, the CSV of it all, and the reminder run for the ticked.
// Keys: arrows move through the list, Space ticks, Enter calls; pulling the
// list down asks the server for the latest dues.
Item {
    id: tab

    readonly property DebtorsModel debtors: debtorsModel

    function takeKeys() {
        if (list.visible)
            list.forceActiveFocus()
    }
    function askToRemind() {
        if (debtorsModel.prepareReminders())
            reminder.ask(debtorsModel.reminderQuestion, debtorsModel.reminderNote)
    }

    DebtorsModel {
        id: debtorsModel
        // A reload resets the list: the keyboard stays on the same row, or the last.
        onListChanged: {
            if (list.currentIndex < 0 && list.count > 0)
                list.currentIndex = Math.min(list.keptIndex, list.count - 1)
        }
    }

    // Read again whenever the tab comes into view; the ticks stay.
    onVisibleChanged: {
        if (tab.visible)
            debtorsModel.load()
    }
    Component.onCompleted: {
        if (tab.visible)
            debtorsModel.load()
    }

    BusyIndicator {
        objectName: "owingLoading"
        anchors.centerIn: parent
        running: debtorsModel.loading
        visible: running
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !debtorsModel.loading
        spacing: 0

        Pane {
            objectName: "owingBand"
            Layout.fillWidth: true
            padding: 16
            background: Rectangle {
                color: IlvaraTheme.surfaceVariant
            }
            RowLayout {
                width: parent.width
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "owingCount"
                        Layout.fillWidth: true
                        text: debtorsModel.countText
                        textFormat: Text.PlainText
                        color: IlvaraTheme.onSurfaceVariant
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "owingTotal"
                        Layout.fillWidth: true
                        text: debtorsModel.totalText
                        textFormat: Text.PlainText
                        font.pixelSize: 28
                        font.bold: true
                        elide: Text.ElideRight
                    }
                }
                ToolButton {
                    objectName: "exportDues"
                    icon.source: "qrc:/Ilvara/app/icons/download.svg"
                    Accessible.name: qsTr("Export as CSV")
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Export as CSV")
                    onClicked: debtorsModel.exportCsv()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "owingEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 440)
                visible: list.count === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Nobody owes anything. Good week.")
                color: IlvaraTheme.onSurfaceVariant
            }

            ListView {
                id: list
                objectName: "owingList"
                anchors.fill: parent
                model: debtorsModel
                clip: true
                focus: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                // The row the keyboard was on before the last reload.
                property int keptIndex: 0
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}
                onCurrentIndexChanged: {
                    if (list.currentIndex >= 0)
                        list.keptIndex = list.currentIndex
                }
                onDragEnded: {
                    if (list.verticalOvershoot < -72)
                        debtorsModel.refresh()
                }
                Keys.onSpacePressed: debtorsModel.toggle(list.currentIndex)
                Keys.onReturnPressed: debtorsModel.call(list.currentIndex)
                Keys.onEnterPressed: debtorsModel.call(list.currentIndex)

                delegate: DebtorRow {
                    sending: debtorsModel.sending // qmllint disable unqualified
                    onToggleRequested: (index) => debtorsModel.toggle(index) // qmllint disable unqualified
                    onCallRequested: (index) => debtorsModel.call(index) // qmllint disable unqualified
                }
            }
        }

        FilledButton {
            id: remindButton
            objectName: "remindButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 12
            visible: debtorsModel.selectedCount > 0
            enabled: !debtorsModel.sending
            text: debtorsModel.remindText
            icon.source: debtorsModel.sending ? "" : "qrc:/Ilvara/app/icons/sms.svg"
            icon.color: IlvaraTheme.onPrimary
            leftPadding: debtorsModel.sending ? 44 : 16
            onClicked: tab.askToRemind()

            BusyIndicator {
                objectName: "remindProgress"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                running: debtorsModel.sending
                visible: running
            }
        }
    }

    ReminderDialog {
        id: reminder
        onConfirmed: debtorsModel.sendReminders()
        onClosed: tab.takeKeys()
    }
}
