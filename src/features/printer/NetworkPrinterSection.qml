import QtQuick
import QtQuick.Layouts
import Ilvara

// A printer on the shop's network: its address and port, kept by "Save address".
ColumnLayout {
    id: section

    required property PrinterSettingsModel settings

    spacing: 12

    LabelledField {
        id: address
        objectName: "printerAddress"
        Layout.fillWidth: true
        label: qsTr("Printer IP address")
        hint: qsTr("Printed on the printer's self-test page")
        text: section.settings.ipText
        field.objectName: "printerAddressField"
        field.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        onTextEdited: (text) => section.settings.ipText = text
        onAccepted: section.settings.saveAddress()
    }
    LabelledField {
        objectName: "printerPort"
        Layout.fillWidth: false
        Layout.preferredWidth: 160
        label: qsTr("Port")
        text: section.settings.portText
        field.objectName: "printerPortField"
        field.inputMethodHints: Qt.ImhDigitsOnly
        onTextEdited: (text) => section.settings.portText = text
        onAccepted: section.settings.saveAddress()
    }
    FilledButton {
        objectName: "saveAddress"
        text: qsTr("Save address")
        onClicked: section.settings.saveAddress()
    }
}
