import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// How text messages leave the till, the signature at their end, and a test
// message to the cashier's own phone. Tab walks the controls, Escape goes back.
StackPage {
    id: page
    objectName: "smsScreen"

    readonly property SmsSettingsModel sms: smsModel


    SmsSettingsModel {
        id: smsModel
    }

    title: qsTr("SMS")
    titleObjectName: "smsTitle"
    backObjectName: "smsBack"

    Component.onCompleted: {
        smsModel.load()
        if (smsModel.channel === "gateway")
            gatewayChoice.forceActiveFocus()
        else
            appChoice.forceActiveFocus()
    }

    FormFlickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32

        ColumnLayout {
            id: column
            x: Math.max(16, (flick.width - width) / 2)
            y: 16
            width: Math.min(flick.width - 32, 720)
            spacing: 8

            SectionTitle {
                Layout.topMargin: 0
                text: qsTr("Send messages through")
            }
            ChoiceRow {
                id: gatewayChoice
                objectName: "channel_gateway"
                text: qsTr("The shop's SMS gateway")
                subtitle: qsTr("Sent by the server with your registered sender name. Uses SMS credit. Queued and retried if the computer is offline.")
                checked: smsModel.channel === "gateway"
                onClicked: smsModel.chooseChannel("gateway")
            }
            ChoiceRow {
                id: appChoice
                objectName: "channel_device_app"
                text: qsTr("The Messages app")
                subtitle: qsTr("Opens each message pre-filled and you tap send. No permission needed; not suitable for a long reminder run.")
                checked: smsModel.channel === "device_app"
                onClicked: smsModel.chooseChannel("device_app")
            }

            SettingsRow {
                id: signatureRow
                objectName: "signatureRow"
                Layout.topMargin: 8
                iconName: "sms"
                title: qsTr("Signed off as")
                subtitle: smsModel.signature
                trailingIcon: "qrc:/Ilvara/features/settings/icons/edit.svg"
                onActivated: signatureDialog.ask(smsModel.signature)
            }
            Label {
                Layout.fillWidth: true
                leftPadding: 16
                text: qsTr("Every message ends with this. A customer who does not recognise the number and is being asked about money reads it as a scam.")
                font.pixelSize: 13
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }

            SectionTitle {
                text: qsTr("Send yourself a test")
            }
            LabelledField {
                id: phoneField
                objectName: "testPhone"
                Layout.fillWidth: true
                label: qsTr("Phone number")
                field.placeholderText: "0771234567"
                field.inputMethodHints: Qt.ImhDialableCharactersOnly
                onAccepted: smsModel.sendTest(phoneField.text)
            }
            FilledButton {
                id: sendButton
                objectName: "sendTest"
                text: qsTr("Send test message")
                enabled: !smsModel.sending
                onClicked: smsModel.sendTest(phoneField.text)
            }
        }
    }

    SignatureDialog {
        id: signatureDialog
        onSaved: (text) => smsModel.setSignature(text)
        onClosed: signatureRow.forceActiveFocus()
    }
}
