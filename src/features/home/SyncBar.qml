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
        id: syncStatus
    }

    Connections {
        target: syncStatus
        function onConfirmSignIn(message) {
            const dialog = signInDialog.now()
            dialog.message = message
            dialog.open()
        }
    }

    // The strip's text colour, on either background.
    readonly property color ink: syncStatus.warning ? IlvaraTheme.onErrorContainer : IlvaraTheme.onTertiaryContainer

    visible: syncStatus.state !== SyncBarModel.Hidden
    implicitHeight: visible ? 40 : 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: syncStatus.actionText === "" ? syncStatus.text : syncStatus.text + " " + syncStatus.actionText
    onClicked: syncStatus.tap()
    Keys.onReturnPressed: bar.clicked()
    Keys.onEnterPressed: bar.clicked()

    background: Rectangle {
        color: syncStatus.warning ? IlvaraTheme.errorContainer : IlvaraTheme.tertiaryContainer
        opacity: bar.down ? 0.8 : 1
        // Where the keyboard is, drawn inside the strip.
        border.width: bar.visualFocus ? 2 : 0
        border.color: bar.ink
    }

    contentItem: RowLayout {
        spacing: 10
        Icon {
            Layout.leftMargin: 16
            iconName: syncStatus.warning ? "cloud-off" : "cloud-sync"
            size: 20
            color: bar.ink
        }
        Label {
            objectName: "syncText"
            Layout.fillWidth: true
            elide: Text.ElideRight
            color: bar.ink
            textFormat: Text.PlainText
            text: syncStatus.text
        }
        Label {
            objectName: "syncRetry"
            Layout.rightMargin: 16
            visible: text !== ""
            text: syncStatus.actionText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: bar.ink
        }
    }

    // Signing in again ends the sell screen: its bill is held first, once the
    // cashier agrees. Read and made after the home screen is drawn.
    MadeLater {
        id: signInDialog
        address: Qt.resolvedUrl("SignInHoldDialog.qml")
    }

    Connections {
        target: signInDialog.item
        function onConfirmed() {
            syncStatus.signInAgain()
        }
    }
}
