import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ilvara

// The one place a message for the user is shown: a short note at the bottom
// of the frame, with the message's action when it has one. It shows whatever
// the Notifier is told, from a screen or from the work behind the screens.
Item {
    id: bar
    objectName: "snackBar"

    readonly property string text: Notifier.message
    readonly property alias actionButton: action

    implicitHeight: note.height + 108
    visible: Notifier.message !== ""

    Connections {
        target: Notifier
        function onPosted() {
            if (Notifier.stays)
                timer.stop()
            else
                timer.restart()
        }
    }

    Rectangle {
        id: note
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Clear of the home screen's tab row.
        anchors.bottomMargin: 84
        width: Math.min(560, bar.width - 32)
        height: row.implicitHeight + 28
        radius: 8
        color: IlvaraTheme.onSurface

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 14
            spacing: 12
            Label {
                objectName: "snackText"
                Layout.fillWidth: true
                text: Notifier.message
                textFormat: Text.PlainText
                color: IlvaraTheme.surface
                wrapMode: Text.Wrap
                Accessible.role: Accessible.AlertMessage
                Accessible.name: Notifier.message
            }
            Button {
                id: action
                objectName: "snackAction"
                visible: Notifier.actionText !== ""
                flat: true
                // Reached with Tab; a click leaves the keyboard where it was.
                focusPolicy: Qt.TabFocus
                text: Notifier.actionText
                Accessible.name: Notifier.actionText
                Material.foreground: IlvaraTheme.primaryContainer
                onClicked: Notifier.trigger()
            }
            ToolButton {
                objectName: "snackDismiss"
                visible: Notifier.stays
                focusPolicy: Qt.TabFocus
                icon.source: "qrc:/Ilvara/app/icons/close.svg"
                icon.color: IlvaraTheme.surface
                Accessible.name: qsTr("Close")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Close")
                onClicked: Notifier.dismiss()
            }
        }
    }

    // Made by the first message, after it was posted.
    Component.onCompleted: {
        if (Notifier.message !== "" && !Notifier.stays)
            timer.restart()
    }

    Timer {
        id: timer
        objectName: "snackTimer"
        // Long enough to read a sentence; longer when there is something to do.
        interval: Notifier.actionText !== "" ? 8000 : 5000
        onTriggered: Notifier.dismiss()
    }
}
