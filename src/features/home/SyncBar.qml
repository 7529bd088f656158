import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The strip above every tab: offline, how many records wait for the server,
// or that somebody must sign in again. A tap (or Enter or Space while it has
// the keyboard) acts on it. Takes no space when all is delivered.
AbstractButton {
    id: bar

    SyncBarModel {
        id: status
    }

    Connections {
        target: status
        function onConfirmSignIn(message) {
            signInDialog.message = message
            signInDialog.open()
        }
    }

    // The strip's text colour, on either background.
    readonly property color ink: status.warning ? IlvaraTheme.onErrorContainer : IlvaraTheme.onTertiaryContainer

    visible: status.state !== SyncBarModel.Hidden
    implicitHeight: visible ? 40 : 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: status.actionText === "" ? status.text : status.text + " " + status.actionText
    onClicked: status.tap()
    Keys.onReturnPressed: bar.clicked()
    Keys.onEnterPressed: bar.clicked()

    background: Rectangle {
        color: status.warning ? IlvaraTheme.errorContainer : IlvaraTheme.tertiaryContainer
        opacity: bar.down ? 0.8 : 1
        // Where the keyboard is, drawn inside the strip.
        border.width: bar.visualFocus ? 2 : 0
        border.color: bar.ink
    }

    contentItem: RowLayout {
        spacing: 10
        Icon {
            Layout.leftMargin: 16
            iconName: status.warning ? "cloud-off" : "cloud-sync"
            size: 20
            color: bar.ink
        }
        Label {
            objectName: "syncText"
            Layout.fillWidth: true
            elide: Text.ElideRight
            color: bar.ink
            textFormat: Text.PlainText
            text: status.text
        }
        Label {
            objectName: "syncRetry"
            Layout.rightMargin: 16
            visible: text !== ""
            text: status.actionText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: bar.ink
        }
    }

    // Signing in again ends the sell screen: its bill is held first, once the cashier agrees.
    ConfirmDialog {
        id: signInDialog
        objectName: "signInHoldDialog"
        messageObjectName: "signInHoldText"
        title: qsTr("There is a bill in progress")
        confirmText: qsTr("Hold and sign in")
        confirmObjectName: "signInHoldConfirm"
        cancelObjectName: "signInHoldCancel"
        onConfirmed: status.signInAgain()
    }
}
