import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// How recent and how successful the last backup was: a tick, or a warning in
// the error colours when there was never one or the last one failed.
Rectangle {
    id: card

    property BackupPageModel backup

    readonly property bool warns: card.backup.warning
    readonly property color ink: card.warns ? IlvaraTheme.onErrorContainer : IlvaraTheme.onPrimaryContainer

    objectName: "backupStatus"
    implicitHeight: row.implicitHeight + 32
    radius: 12
    color: card.warns ? IlvaraTheme.errorContainer : IlvaraTheme.primaryContainer
    Accessible.role: Accessible.StaticText
    Accessible.name: card.backup.statusTitle

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        Icon {
            objectName: "backupStatusIcon"
            Layout.alignment: Qt.AlignTop
            iconName: card.warns ? "qrc:/Ilvara/features/backup/icons/warning.svg" : "check-circle"
            size: 28
            color: card.ink
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "backupStatusTitle"
                Layout.fillWidth: true
                text: card.backup.statusTitle
                color: card.ink
                font.pixelSize: 18
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "backupStatusLine"
                Layout.fillWidth: true
                visible: text !== ""
                text: card.backup.statusLine
                color: card.ink
                wrapMode: Text.Wrap
            }
        }
    }
}
