import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Asks for a new customer's name and phone. Enter adds, Escape cancels.
TillDialog {
    id: dialog
    objectName: "newCustomerDialog"

    signal added(string name, string phone)

    // Opens with `name` in the name field (what was being searched for).
    function ask(name) {
        nameField.text = name
        phoneField.text = ""
        dialog.open()
    }
    function submit() {
        dialog.answer()
        dialog.added(nameField.text, phoneField.text)
    }

    title: qsTr("New customer")
    onOpened: nameField.field.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 12
        LabelledField {
            id: nameField
            objectName: "newCustomerName"
            Layout.fillWidth: true
            label: qsTr("Name")
            field.inputMethodHints: Qt.ImhNoPredictiveText
            onAccepted: dialog.submit()
        }
        LabelledField {
            id: phoneField
            objectName: "newCustomerPhone"
            Layout.fillWidth: true
            label: qsTr("Phone")
            field.inputMethodHints: Qt.ImhDialableCharactersOnly
            onAccepted: dialog.submit()
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "newCustomerCancel"
            text: qsTr("Cancel")
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
        FilledButton {
            objectName: "newCustomerAdd"
            text: qsTr("Add")
            onClicked: dialog.submit()
        }
    }
}
