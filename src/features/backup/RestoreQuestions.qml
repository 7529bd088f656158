import QtQuick
import QtQuick.Controls
import Ilvara

// The questions before a restore: whether to replace everything, and the
// archive's passphrase when it is encrypted and none is stored here.
Item {
    id: questions

    property BackupPageModel backup
    // The archive asked about, and the question asked.
    property string path
    property string question
    // A question is open: it has the keyboard.
    readonly property bool asking: confirm.asking || secret.asking

    // Closed, whichever way: the page takes the keyboard back.
    signal done()

    function start(path, question) {
        questions.path = path
        questions.question = question
        confirm.open()
    }

    Connections {
        target: questions.backup
        function onPassphraseWanted(path) {
            questions.path = path
            secretField.text = ""
            secret.open()
        }
    }

    TillDialog {
        id: confirm
        objectName: "restoreConfirm"
        title: qsTr("Restore this backup?")
        onOpened: confirmText.forceActiveFocus()
        onClosed: {
            if (!confirm.answered)
                questions.done()
        }

        Label {
            id: confirmText
            objectName: "restoreQuestion"
            width: parent.width
            text: questions.question
            wrapMode: Text.Wrap
            Keys.onReturnPressed: restoreButton.clicked()
            Keys.onEnterPressed: restoreButton.clicked()
        }
        footer: DialogButtonBox {
            Button {
                objectName: "restoreCancel"
                text: qsTr("Cancel")
                flat: true
                Accessible.name: text
                onClicked: confirm.close()
            }
            FilledButton {
                id: restoreButton
                objectName: "restoreYes"
                text: qsTr("Restore")
                Accessible.name: text
                onClicked: {
                    confirm.answer()
                    questions.backup.restore(questions.path)
                    questions.done()
                }
            }
        }
    }

    TillDialog {
        id: secret
        objectName: "restorePassphrase"
        title: qsTr("This backup is encrypted")
        onOpened: secretField.field.forceActiveFocus()
        onCancelled: questions.backup.cancelRestore()
        onClosed: questions.done()

        function submit() {
            secret.answer()
            questions.backup.restoreWith(questions.path, secretField.text)
        }

        LabelledField {
            id: secretField
            objectName: "restorePassphraseField"
            width: parent.width
            label: qsTr("Passphrase")
            field.echoMode: TextInput.Password
            field.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            onAccepted: secret.submit()
        }
        footer: DialogButtonBox {
            Button {
                objectName: "restorePassphraseCancel"
                text: qsTr("Cancel")
                flat: true
                Accessible.name: text
                onClicked: secret.close()
            }
            FilledButton {
                objectName: "restorePassphraseOk"
                text: qsTr("Restore")
                Accessible.name: text
                onClicked: secret.submit()
            }
        }
    }
}
