import QtQuick
import Ilvara

// Asks before a reminder run: how many messages and how they will leave.
// Enter sends, Escape cancels.
ConfirmDialog {
    id: dialog
    objectName: "reminderDialog"
    messageObjectName: "reminderText"
    confirmText: qsTr("Send")
    confirmObjectName: "reminderSend"
    cancelObjectName: "reminderCancel"

    function ask(question, text) {
        dialog.title = question
        dialog.message = text
        dialog.open()
    }
}
