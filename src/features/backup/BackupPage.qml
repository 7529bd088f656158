import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The backup screen: the last backup, backing up now, automatic backup, the
// passphrase and restoring an archive from this computer. Tab walks the
// controls, arrows walk the archives, Enter chooses, Escape goes back.
Page {
    id: page
    objectName: "backupPage"

    readonly property BackupPageModel backup: backupModel
    // Loaded once: the controls are shown and the first one takes the keyboard.
    readonly property bool ready: !backupModel.loading

    onReadyChanged: {
        if (page.ready)
            backUpNow.forceActiveFocus()
    }

    function back() {
        if (page.StackView.view)
            page.StackView.view.pop()
    }
    // Keeps the control with the keyboard in view.
    function reveal(item) {
        if (!item || !column.contains(item.mapToItem(column, 0, 0)))
            return
        const top = item.mapToItem(column, 0, 0).y
        if (top < scroller.contentY)
            scroller.contentY = Math.max(0, top - 16)
        else if (top + item.height > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(scroller.contentHeight - scroller.height, top + item.height + 16 - scroller.height)
    }

    BackupPageModel {
        id: backupModel
    }

    Keys.onEscapePressed: page.back()

    header: ScreenHeader {
        title: qsTr("Backup")
        backObjectName: "backupBack"
        titleObjectName: "backupTitle"
        onBack: page.back()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: backupModel.loading
        visible: running
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !backupModel.loading
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: Math.min(scroller.width - 32, 640)
            spacing: 12

            BackupStatusCard {
                Layout.fillWidth: true
                backup: backupModel
            }

            RowLayout {
                spacing: 12
                FilledButton {
                    id: backUpNow
                    objectName: "backUpNow"
                    text: qsTr("Back up now")
                    Accessible.name: text
                    enabled: !backupModel.busy
                    onClicked: backupModel.backUpNow()
                    Keys.onReturnPressed: backUpNow.clicked()
                    Keys.onEnterPressed: backUpNow.clicked()
                }
                BusyIndicator {
                    objectName: "backupRunning"
                    implicitWidth: 32
                    implicitHeight: 32
                    running: backupModel.busy
                    visible: running
                }
                Label {
                    objectName: "backupProgress"
                    text: backupModel.progressText
                    textFormat: Text.PlainText
                    visible: text.length > 0
                    color: IlvaraTheme.onSurfaceVariant
                    Accessible.name: text
                }
            }

            Switch {
                id: autoSwitch
                objectName: "autoBackup"
                Layout.fillWidth: true
                text: qsTr("Automatic backup")
                Accessible.name: text
                checked: backupModel.autoEnabled
                onToggled: {
                    backupModel.setAutoEnabled(autoSwitch.checked)
                    autoSwitch.checked = Qt.binding(() => backupModel.autoEnabled)
                }
                Keys.onReturnPressed: autoSwitch.flip()
                Keys.onEnterPressed: autoSwitch.flip()
                function flip() {
                    autoSwitch.toggle()
                    autoSwitch.toggled()
                }
            }
            Label {
                objectName: "autoLine"
                Layout.fillWidth: true
                Layout.topMargin: -12
                leftPadding: autoSwitch.indicator.width + autoSwitch.spacing + autoSwitch.leftPadding
                text: backupModel.autoLine
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                visible: backupModel.autoEnabled
                spacing: 16
                Label {
                    text: qsTr("How often")
                }
                ComboBox {
                    id: interval
                    objectName: "backupInterval"
                    Layout.preferredWidth: 220
                    model: backupModel.intervalChoices
                    currentIndex: backupModel.intervalIndex
                    Accessible.name: qsTr("How often")
                    onActivated: (index) => {
                        backupModel.chooseInterval(index)
                        interval.currentIndex = Qt.binding(() => backupModel.intervalIndex)
                    }
                }
            }

            SectionTitle { text: qsTr("Where it goes") }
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
                        text: backupModel.whereLine
                        color: IlvaraTheme.onSurfaceVariant
                        wrapMode: Text.Wrap
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Icon {
                    iconName: backupModel.driveConnected ? "cloud-done" : "cloud-off"
                    color: backupModel.driveConnected ? IlvaraTheme.primary : IlvaraTheme.onSurfaceVariant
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
                        text: backupModel.driveLine
                        color: IlvaraTheme.onSurfaceVariant
                        wrapMode: Text.Wrap
                    }
                }
                OutlinedButton {
                    id: driveButton
                    objectName: "driveButton"
                    // The sentence beside it wraps; the button's own words never shorten.
                    Layout.minimumWidth: implicitWidth
                    text: backupModel.driveConnected ? qsTr("Disconnect") : qsTr("Connect Google Drive")
                    Accessible.name: driveButton.text
                    visible: backupModel.driveConnected || backupModel.driveClientId !== ""
                    enabled: !backupModel.busy
                    onClicked: backupModel.driveConnected ? backupModel.disconnectDrive() : backupModel.connectDrive()
                    Keys.onReturnPressed: driveButton.clicked()
                    Keys.onEnterPressed: driveButton.clicked()
                }
            }

            RowLayout {
                objectName: "driveClientIdRow"
                Layout.fillWidth: true
                visible: !backupModel.driveConnected
                spacing: 8
                LabelledField {
                    id: clientIdField
                    objectName: "driveClientIdField"
                    Layout.fillWidth: true
                    label: qsTr("Google client id")
                    hint: backupModel.driveClientIdError !== ""
                          ? backupModel.driveClientIdError
                          : qsTr("From the Google Cloud console: APIs & Services, Credentials, an OAuth client id of the kind Desktop app.")
                    field.text: backupModel.driveClientId
                    field.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    onAccepted: backupModel.setDriveClientId(clientIdField.field.text)
                }
                OutlinedButton {
                    id: saveClientId
                    objectName: "saveDriveClientId"
                    Layout.minimumWidth: implicitWidth
                    text: qsTr("Save")
                    Accessible.name: saveClientId.text
                    enabled: clientIdField.field.text.trim() !== backupModel.driveClientId
                    onClicked: backupModel.setDriveClientId(clientIdField.field.text)
                    Keys.onReturnPressed: saveClientId.clicked()
                    Keys.onEnterPressed: saveClientId.clicked()
                }
            }

            SectionTitle { text: qsTr("Protection") }
            ItemDelegate {
                id: protection
                objectName: "protection"
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: backupModel.protectionTitle
                onClicked: passphraseDialog.ask()
                Keys.onReturnPressed: protection.clicked()
                Keys.onEnterPressed: protection.clicked()
                contentItem: RowLayout {
                    spacing: 16
                    Icon {
                        objectName: "protectionIcon"
                        iconName: backupModel.encrypted ? "qrc:/Ilvara/features/backup/icons/lock.svg"
                                                        : "qrc:/Ilvara/features/backup/icons/lock-open.svg"
                        color: backupModel.encrypted ? IlvaraTheme.primary : IlvaraTheme.error
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "protectionTitle"
                            Layout.fillWidth: true
                            text: backupModel.protectionTitle
                            color: backupModel.encrypted ? IlvaraTheme.onSurface : IlvaraTheme.error
                            font.pixelSize: 16
                            wrapMode: Text.Wrap
                        }
                        Label {
                            objectName: "protectionLine"
                            Layout.fillWidth: true
                            text: backupModel.protectionLine
                            color: IlvaraTheme.onSurfaceVariant
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            SectionTitle { text: qsTr("Restore") }
            Label {
                Layout.fillWidth: true
                text: qsTr("Restoring replaces everything on this computer with the contents of the archive. Sales that have not synced yet will be lost unless they are in the backup.")
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "noArchives"
                Layout.fillWidth: true
                visible: archiveList.count === 0
                text: qsTr("No archives on this computer to restore from")
                wrapMode: Text.Wrap
            }
            ListView {
                id: archiveList
                objectName: "archiveList"
                Layout.fillWidth: true
                implicitHeight: contentHeight
                visible: archiveList.count > 0
                interactive: false
                model: backupModel.archives
                activeFocusOnTab: true
                keyNavigationEnabled: true
                onCurrentItemChanged: page.reveal(archiveList.currentItem)
                Keys.onReturnPressed: questions.start(backupModel.archives[archiveList.currentIndex])
                Keys.onEnterPressed: questions.start(backupModel.archives[archiveList.currentIndex])
                delegate: ArchiveRow {
                    onChosen: (archive) => questions.start(archive) // qmllint disable unqualified
                }
            }
        }
    }

    PassphraseDialog {
        id: passphraseDialog
        backup: backupModel
        onClosed: protection.forceActiveFocus()
    }

    RestoreQuestions {
        id: questions
        objectName: "restoreQuestions"
        backup: backupModel
        onDone: {
            if (!questions.asking)
                archiveList.forceActiveFocus()
        }
    }

    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const item = page.Window.activeFocusItem
            if (item && item !== archiveList)
                page.reveal(item)
        }
    }

    Component.onCompleted: backupModel.load()
}
