import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The strip above every tab: offline, how many records wait for the server,
// or that somebody must sign in again. A tap acts on it. Takes no space when
// all is delivered.
AbstractButton {
    id: bar

    SyncBarModel {
        id: status
    }

    // The strip's text colour, on either background.
    readonly property color ink: status.warning ? IlvaraTheme.onErrorContainer : IlvaraTheme.onTertiaryContainer

    visible: status.state !== SyncBarModel.Hidden
    implicitHeight: visible ? 40 : 0
    Accessible.name: status.actionText === "" ? status.text : status.text + " " + status.actionText
    onClicked: status.tap()

    background: Rectangle {
        color: status.warning ? IlvaraTheme.errorContainer : IlvaraTheme.tertiaryContainer
        opacity: bar.down ? 0.8 : 1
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
            text: status.text
        }
        Label {
            objectName: "syncRetry"
            Layout.rightMargin: 16
            visible: text !== ""
            text: status.actionText
            font.pixelSize: 12
            color: bar.ink
        }
    }
}
