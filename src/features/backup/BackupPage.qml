import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The backup screen: the last backup, backing up now, automatic backup, the
// passphrase and restoring an archive from this computer. Tab walks the
// controls, arrows walk the archives, Enter chooses, Escape goes back.
StackPage {
    id: page
    objectName: "backupPage"

    readonly property BackupPageModel backup: backupModel
    // Loaded once: the controls are shown and the first one takes the keyboard.
    readonly property bool ready: !backupModel.loading

    onReadyChanged: {
        if (page.ready)
            backUpNow.forceActiveFocus()
    }

    BackupPageModel {
        id: backupModel
    }

    title: qsTr("Backup")
    backObjectName: "backupBack"
    titleObjectName: "backupTitle"

    BusyIndicator {
        anchors.centerIn: parent
        running: backupModel.loading
        visible: running
    }

    FormFlickable {
        id: scroller
        anchors.fill: parent
        visible: !backupModel.loading
        contentHeight: column.implicitHeight + 32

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
                    enabled: !backupModel.busy
                    onClicked: backupModel.backUpNow()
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
            DestinationRows {
                Layout.fillWidth: true
                backup: backupModel
            }

            SectionTitle { text: qsTr("Protection") }
            ProtectionRow {
                id: protection
                objectName: "protection"
                Layout.fillWidth: true
                backup: backupModel
                onClicked: passphraseDialog.ask()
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
                onCurrentItemChanged: scroller.reveal(archiveList.currentItem)
                Keys.onReturnPressed: archiveList.choose()
                Keys.onEnterPressed: archiveList.choose()
                delegate: ArchiveRow {
                    onChosen: (path, question) => questions.start(path, question) // qmllint disable unqualified
                }

                function choose() {
                    const row = archiveList.currentItem as ArchiveRow
                    if (row)
                        questions.start(row.path, row.question)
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

    Component.onCompleted: backupModel.load()
}
