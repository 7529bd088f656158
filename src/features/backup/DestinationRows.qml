import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Where the backups go: this computer, and Google Drive with its connect
// button and the client id it needs.
ColumnLayout {
    id: rows

    required property BackupPageModel backup

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        Icon {
            iconName: "storage"
            color: IlvaraTheme.primary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: qsTr("This computer")
                font.pixelSize: 16
            }
            Label {
                objectName: "whereLine"
                Layout.fillWidth: true
                text: rows.backup.whereLine
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        Icon {
            iconName: rows.backup.driveConnected ? "cloud-done" : "cloud-off"
            color: rows.backup.driveConnected ? IlvaraTheme.primary : IlvaraTheme.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: qsTr("Google Drive")
                font.pixelSize: 16
            }
            Label {
                objectName: "driveLine"
                Layout.fillWidth: true
                text: rows.backup.driveLine
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
        OutlinedButton {
            objectName: "driveButton"
            // The sentence beside it wraps; the button's own words never shorten.
            Layout.minimumWidth: implicitWidth
            text: rows.backup.driveConnected ? qsTr("Disconnect") : qsTr("Connect Google Drive")
            visible: rows.backup.driveConnected || rows.backup.driveClientId !== ""
            enabled: !rows.backup.busy
            onClicked: rows.backup.driveConnected ? rows.backup.disconnectDrive() : rows.backup.connectDrive()
        }
    }

    RowLayout {
        objectName: "driveClientIdRow"
        Layout.fillWidth: true
        visible: !rows.backup.driveConnected
        spacing: 8
        LabelledField {
            id: clientIdField
            objectName: "driveClientIdField"
            Layout.fillWidth: true
            label: qsTr("Google client id")
            hint: rows.backup.driveClientIdError !== ""
                  ? rows.backup.driveClientIdError
                  : qsTr("From the Google Cloud console: APIs & Services, Credentials, an OAuth client id of the kind Desktop app.")
            field.text: rows.backup.driveClientId
            field.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onAccepted: rows.backup.setDriveClientId(clientIdField.field.text)
        }
        OutlinedButton {
            objectName: "saveDriveClientId"
            Layout.minimumWidth: implicitWidth
            text: qsTr("Save")
            enabled: clientIdField.field.text.trim() !== rows.backup.driveClientId
            onClicked: rows.backup.setDriveClientId(clientIdField.field.text)
        }
    }
}
