import QtQuick
import QtQuick.Controls
import Ilvara

// Asks before a reminder run: how many messages and how they will leave.
// Enter sends, Escape cancels.
TillDialog {
    id: dialog
    objectName: "reminderDialog"

    signal confirmed()

    function ask(question, text) {
        dialog.title = question
        note.text = text
        dialog.open()
    }
    function send() {
        dialog.answer()
        dialog.confirmed()
    }

    onOpened: sendButton.forceActiveFocus()

    Label {
        id: note
        objectName: "reminderText"
        width: parent.width
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            objectName: "reminderCancel"
            text: qsTr("Cancel")
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
        FilledButton {
            id: sendButton
            objectName: "reminderSend"
            text: qsTr("Send")
            onClicked: dialog.send()
        }
    }
}
