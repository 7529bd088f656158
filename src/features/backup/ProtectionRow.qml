import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Whether the backups are encrypted, as a row that opens the passphrase
// question (`clicked`, by a click or Enter).
ItemDelegate {
    id: row

    required property BackupPageModel backup

    focusPolicy: Qt.StrongFocus
    Accessible.name: row.backup.protectionTitle
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    contentItem: RowLayout {
        spacing: 16
        Icon {
            objectName: "protectionIcon"
            iconName: row.backup.encrypted ? "qrc:/Ilvara/features/backup/icons/lock.svg"
                                           : "qrc:/Ilvara/features/backup/icons/lock-open.svg"
            color: row.backup.encrypted ? IlvaraTheme.primary : IlvaraTheme.error
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "protectionTitle"
                Layout.fillWidth: true
                text: row.backup.protectionTitle
                color: row.backup.encrypted ? IlvaraTheme.onSurface : IlvaraTheme.error
                font.pixelSize: 16
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "protectionLine"
                Layout.fillWidth: true
                text: row.backup.protectionLine
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
    }
}
