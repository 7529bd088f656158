import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Sign-in with e-mail and password or a cashier PIN. Success changes the
// session; the gate then shows the home screen.
Page {
    id: page

    LoginModel {
        id: login
        // The cursor goes back to the field that most likely needs mending.
        onFailed: (login.pinMode ? pinField : passwordField).field.forceActiveFocus()
    }

    function submit() {
        login.submit()
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 64)
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(420, parent.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(32, (parent.height - implicitHeight) / 2)
            spacing: 14

            Icon {
                Layout.alignment: Qt.AlignHCenter
                iconName: "till"
                size: 72
                color: IlvaraTheme.primary
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Ilvara"
                font.pixelSize: 34
                font.bold: true
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 8
                text: qsTr("ERP · POS · Customers")
                color: IlvaraTheme.onSurfaceVariant
            }

            LabelledField {
                id: pinField
                objectName: "pinField"
                Layout.fillWidth: true
                visible: login.pinMode
                label: qsTr("Cashier PIN")
                field.objectName: "pinInput"
                field.text: login.pin
                field.echoMode: TextInput.Password
                field.passwordCharacter: "•"
                field.maximumLength: login.pinLength
                field.validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                field.inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData
                field.horizontalAlignment: TextInput.AlignHCenter
                field.font.pixelSize: 26
                field.font.letterSpacing: 6
                onTextEdited: text => login.pin = text
                onAccepted: page.submit()
            }

            LabelledField {
                id: emailField
                objectName: "emailField"
                Layout.fillWidth: true
                visible: !login.pinMode
                label: qsTr("Email")
                field.objectName: "emailInput"
                field.text: login.email
                field.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextEdited: text => login.email = text
                onAccepted: passwordField.field.forceActiveFocus()
            }
            LabelledField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                visible: !login.pinMode
                label: qsTr("Password")
                field.objectName: "passwordInput"
                field.text: login.password
                field.echoMode: TextInput.Password
                field.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                onTextEdited: text => login.password = text
                onAccepted: page.submit()
            }

            LabelledField {
                id: serverField
                objectName: "serverField"
                Layout.fillWidth: true
                visible: login.showServer
                label: qsTr("Server")
                hint: login.serverHint
                field.objectName: "serverInput"
                field.text: login.server
                field.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                onTextEdited: text => login.server = text
                onAccepted: page.submit()
            }

            Label {
                objectName: "keychainNotice"
                Layout.fillWidth: true
                visible: text !== ""
                text: Session.keychainNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: IlvaraTheme.onSurfaceVariant
                Accessible.name: text
            }

            Rectangle {
                objectName: "errorBox"
                Layout.fillWidth: true
                visible: login.errorString !== ""
                implicitHeight: errorText.implicitHeight + 24
                radius: 12
                color: IlvaraTheme.errorContainer
                Label {
                    id: errorText
                    objectName: "errorText"
                    anchors.fill: parent
                    anchors.margins: 12
                    text: login.errorString
                    textFormat: Text.PlainText
                    color: IlvaraTheme.onErrorContainer
                    wrapMode: Text.Wrap
                }
            }

            FilledButton {
                id: signIn
                objectName: "signInButton"
                Layout.fillWidth: true
                implicitHeight: IlvaraTheme.buttonHeight
                enabled: !login.busy
                text: login.busy ? "" : qsTr("Sign in")
                Accessible.name: qsTr("Sign in")
                onClicked: page.submit()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    running: login.busy
                    visible: running
                }
            }

            RowLayout {
                Layout.fillWidth: true
                TillButton {
                    objectName: "modeButton"
                    flat: true
                    text: login.pinMode ? qsTr("Use email instead") : qsTr("Sign in with a PIN")
                    onClicked: {
                        login.pinMode = !login.pinMode;
                        (login.pinMode ? pinField : emailField).field.forceActiveFocus();
                    }
                }
                Item { Layout.fillWidth: true }
                TillButton {
                    objectName: "serverButton"
                    flat: true
                    text: qsTr("Server")
                    onClicked: {
                        login.showServer = !login.showServer
                        if (login.showServer)
                            serverField.field.forceActiveFocus()
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                visible: login.pinMode
                text: qsTr("A PIN only works on a computer somebody has already signed into for this shop.")
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    Component.onCompleted: (login.pinMode ? pinField : emailField).field.forceActiveFocus()
}
