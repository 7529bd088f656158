import QtQuick
import QtQuick.Controls
import Ilvara

// Edits the signature that ends every message. Enter or "Save" hands the
// text back; Escape or "Cancel" changes nothing.
TillDialog {
    id: dialog
    objectName: "signatureDialog"

    signal saved(string text)

    // Opens with the signature there is now.
    function ask(signature) {
        field.text = signature
        dialog.open()
    }
    function submit() {
        dialog.answer()
        dialog.saved(field.text)
    }

    title: qsTr("Message signature")
    onOpened: {
        field.forceActiveFocus()
        field.selectAll()
    }

    TextField {
        id: field
        objectName: "signatureField"
        width: parent.width
        Accessible.name: dialog.title
        onAccepted: dialog.submit()
    }

    footer: DialogButtonBox {
        Button {
            objectName: "signatureCancel"
            text: qsTr("Cancel")
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
        FilledButton {
            objectName: "signatureSave"
            text: qsTr("Save")
            onClicked: dialog.submit()
        }
    }
}
