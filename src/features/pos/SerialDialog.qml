import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Asks for the serial number of the item being sold; "Skip" sells it without one.
TillDialog {
    id: dialog
    objectName: "serialDialog"

    property ProductEntry entry

    function submit(serial) {
        dialog.answer()
        dialog.entry.submitSerial(serial)
    }

    title: qsTr("Serial number")
    onAboutToShow: field.text = ""
    onOpened: field.field.forceActiveFocus()
    onCancelled: dialog.entry.cancel()

    ColumnLayout {
        width: parent.width
        spacing: 12
        Label {
            Layout.fillWidth: true
            text: dialog.entry ? dialog.entry.lineName : ""
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.Wrap
        }
        LabelledField {
            id: field
            objectName: "serialField"
            Layout.fillWidth: true
            label: qsTr("Serial number")
            field.inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
            onAccepted: dialog.submit(field.text)
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Cancel")
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "serialSkip"
            text: qsTr("Skip")
            flat: true
            Accessible.name: text
            onClicked: dialog.submit("")
        }
        FilledButton {
            objectName: "serialAdd"
            text: qsTr("Add")
            onClicked: dialog.submit(field.text)
        }
    }
}
