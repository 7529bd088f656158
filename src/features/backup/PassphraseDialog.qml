import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Sets, changes or removes the backup passphrase. The field starts empty: the
// stored passphrase is never shown.
TillDialog {
    id: dialog
    objectName: "passphraseDialog"

    property BackupPageModel backup

    function ask() {
        field.text = ""
        dialog.open()
    }
    function save() {
        dialog.answer()
        dialog.backup.savePassphrase(field.text)
    }

    title: qsTr("Backup passphrase")
    onOpened: field.field.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 16
        Label {
            Layout.fillWidth: true
            text: qsTr("Backups are encrypted with this. Write it down somewhere outside the computer — without it a backup cannot be restored, and nobody can recover it for you.")
            wrapMode: Text.Wrap
        }
        LabelledField {
            id: field
            objectName: "passphraseField"
            Layout.fillWidth: true
            label: qsTr("Passphrase")
            field.echoMode: TextInput.Password
            field.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            onAccepted: dialog.save()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "passphraseCancel"
            text: qsTr("Cancel")
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "passphraseOff"
            visible: dialog.backup.encrypted
            text: qsTr("Turn off")
            flat: true
            Accessible.name: text
            onClicked: {
                dialog.answer()
                dialog.backup.savePassphrase("")
            }
        }
        FilledButton {
            objectName: "passphraseSave"
            text: qsTr("Save")
            onClicked: dialog.save()
        }
    }
}
