import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The strip above every tab: offline, and how many records wait for the
// server. A tap starts a delivery pass. Takes no space when all is delivered.
AbstractButton {
    id: bar

    SyncBarModel {
        id: status
    }

    readonly property bool offline: status.state === SyncBarModel.Offline || status.state === SyncBarModel.OfflineWaiting

    visible: status.state !== SyncBarModel.Hidden
    implicitHeight: visible ? 40 : 0
    Accessible.name: message.text
    onClicked: status.tap()

    background: Rectangle {
        color: bar.offline ? IlvaraTheme.errorContainer : IlvaraTheme.tertiaryContainer
        opacity: bar.down ? 0.8 : 1
    }

    contentItem: RowLayout {
        spacing: 10
        Icon {
            Layout.leftMargin: 16
            iconName: bar.offline ? "cloud-off" : "cloud-sync"
            size: 20
            color: message.color
        }
        Label {
            id: message
            objectName: "syncText"
            Layout.fillWidth: true
            elide: Text.ElideRight
            color: bar.offline ? IlvaraTheme.onErrorContainer : IlvaraTheme.onTertiaryContainer
            text: {
                switch (status.state) {
                case SyncBarModel.Waiting:
                    return status.pending + " " + qsTr("waiting to sync")
                case SyncBarModel.OfflineWaiting:
                    return qsTr("Offline") + " — " + status.pending + " " + qsTr("waiting to sync")
                case SyncBarModel.Offline:
                    return qsTr("Offline — sales are saved on this phone")
                }
                return ""
            }
        }
        Label {
            objectName: "syncRetry"
            Layout.rightMargin: 16
            visible: status.state === SyncBarModel.Waiting
            text: qsTr("Tap to retry")
            font.pixelSize: 12
            color: message.color
        }
    }
}
