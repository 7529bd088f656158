import QtQuick
import QtQuick.Controls
import QtTest
import Ilvara
import IlvaraTest

// The backup screen on a stack, over the real backup service: a real database,
// real archives in the test's app folder and the real keychain. No copy leaves
// the computer: the server is an address nobody answers on.
Item {
    id: stage
    width: 800
    height: 900

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }
    Component {
        id: backupComponent
        BackupPage {}
    }

    TestCase {
        id: testCase
        name: "Backup"
        when: windowShown

        readonly property string deadServer: "http://127.0.0.1:1"
        property var page: null

        function init() {
            TestSupport.reset()
            TestSupport.useServer(deadServer)
            TestFiles.clear()
            TestBackup.setPassphrase("")
            TestSupport.pinClock("2026-03-05T14:07:00")
        }
        function cleanup() {
            stack.pop(null)
            tryCompare(stack, "busy", false)
            TestBackup.setPassphrase("")
            TestSupport.unpinClock()
        }

        function show() {
            page = stack.push(backupComponent)
            tryCompare(stack, "busy", false)
            tryCompare(page.backup, "loading", false)
            tryVerify(() => child("backUpNow").activeFocus, 2000, "Back up now has the keyboard")
            return page
        }
        function child(name) {
            return findChild(page, name)
        }
        function archiveName(row) {
            const archives = page.backup.archives
            return archives.data(archives.index(row, 0), ArchiveRows.NameRole)
        }
        function passphraseSpy() {
            return createTemporaryQmlObject(
                "import QtTest; SignalSpy { signalName: 'passphraseWanted' }", testCase, "spy")
        }
        // Taps the newest archive and answers "Restore" to the question.
        function restoreNewest() {
            const row = findChild(child("archiveList"), "archive_0")
            mouseClick(row)
            const confirm = child("restoreConfirm")
            tryCompare(confirm, "opened", true)
            compare(findChild(confirm, "restoreQuestion").text,
                    "Everything currently on this computer is replaced by " + archiveName(0)
                    + ". The current data is kept aside until the restore finishes, and put back if it fails.")
            mouseClick(findChild(confirm, "restoreYes"))
            tryCompare(confirm, "visible", false)
        }

        function test_status_card_data() {
            return [
                { tag: "never", run: "", outcome: "", warns: true, title: "Never backed up", line: "" },
                { tag: "ok", run: "2026-03-05T14:07:12.345", outcome: "ok: Saved to the app folder · Uploaded to the server",
                  warns: false, title: "Last backup: 5 Mar 2026, 14:07",
                  line: "Saved to the app folder · Uploaded to the server" },
                { tag: "failed with a run", run: "2026-03-04T09:05:00", outcome: "failed: Saved to the app folder · No connection — the cloud copy did not go up",
                  warns: true, title: "Last backup: 4 Mar 2026, 09:05",
                  line: "Saved to the app folder · No connection — the cloud copy did not go up" },
                { tag: "failed run", run: "2026-03-04T09:05:00", outcome: "failed: Backup failed: The disk is full.",
                  warns: true, title: "Last backup: 4 Mar 2026, 09:05", line: "Backup failed: The disk is full." },
            ]
        }
        function test_status_card(data) {
            TestBackup.setLastRun(data.run, data.outcome)
            show()
            compare(page.backup.warning, data.warns)
            compare(child("backupStatusIcon").iconName.endsWith("warning.svg"), data.warns)
            compare(child("backupStatusTitle").text, data.title)
            compare(child("backupStatusLine").text, data.line)
            compare(child("backupStatusLine").visible, data.line !== "")
        }

        function test_twelve_archives_offer_the_ten_newest() {
            const names = TestBackup.addArchiveFiles(12, 1536)
            show()
            compare(child("whereLine").text, "12 archives in Downloads/Ilvara")
            const list = child("archiveList")
            compare(list.count, 10)
            for (let i = 0; i < 10; ++i)
                compare(archiveName(i), names[11 - i], "newest first, row " + i)
            compare(findChild(findChild(list, "archive_0"), "archiveSize").text, "2 KB")
            verify(!child("noArchives").visible)
        }

        function test_nothing_to_restore() {
            show()
            compare(child("archiveList").count, 0)
            verify(child("noArchives").visible)
            compare(child("whereLine").text, "0 archives in Downloads/Ilvara")
        }

        // The button cannot be pressed while the run goes on, which tells how
        // far it has come; its outcome reaches the snack-bar.
        function test_back_up_now() {
            show()
            const button = child("backUpNow")
            const told = []
            const tell = () => told.push(page.backup.progressText)
            page.backup.progressChanged.connect(tell)
            mouseClick(button)
            verify(page.backup.busy)
            verify(!button.enabled)
            verify(child("backupRunning").visible)
            mouseClick(button)
            tryCompare(page.backup, "busy", false, 10000)
            page.backup.progressChanged.disconnect(tell)
            verify(button.enabled)
            compare(told.slice(-3), ["Backing up… 80%", "Backing up… 90%", ""])
            verify(!child("backupProgress").visible)
            compare(Notifier.message, "Saved to the app folder · No connection — the cloud copy did not go up")
            compare(child("archiveList").count, 1, "one run, one archive")
            compare(archiveName(0), "ilvara-backup-20260305-140700.zip")
            compare(child("backupStatusTitle").text, "Last backup: 5 Mar 2026, 14:07")
            compare(child("backupStatusLine").text, Notifier.message)
            verify(page.backup.warning, "the copy did not leave the computer")
        }

        function test_passphrase_set_then_emptied() {
            show()
            compare(child("protectionTitle").text, "Backups are NOT encrypted")
            compare(child("protectionLine").text, "Anyone with the file can read your sales and customers")
            const dialog = child("passphraseDialog")
            mouseClick(child("protection"))
            tryCompare(dialog, "opened", true)
            verify(!findChild(dialog, "passphraseOff").visible, "nothing to turn off")
            const field = findChild(dialog, "passphraseField")
            tryVerify(() => field.field.activeFocus)
            compare(field.field.echoMode, TextInput.Password)
            keyClick("o"); keyClick("p"); keyClick("e"); keyClick("n")
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            tryCompare(page.backup, "encrypted", true)
            compare(TestBackup.passphrase(), "open")
            compare(child("protectionTitle").text, "Backups are encrypted")
            compare(child("protectionLine").text, "Tap to change the passphrase")

            mouseClick(child("protection"))
            tryCompare(dialog, "opened", true)
            compare(field.text, "", "the stored passphrase is not shown")
            verify(findChild(dialog, "passphraseOff").visible)
            mouseClick(findChild(dialog, "passphraseSave"))
            tryCompare(dialog, "visible", false)
            tryCompare(page.backup, "encrypted", false)
            compare(TestBackup.passphrase(), "")

            mouseClick(child("backUpNow"))
            tryCompare(page.backup, "busy", false, 10000)
            verify(archiveName(0).endsWith(".zip"), archiveName(0))
        }

        function test_turn_off_and_cancel() {
            TestBackup.setPassphrase("kept")
            show()
            const dialog = child("passphraseDialog")
            mouseClick(child("protection"))
            tryCompare(dialog, "opened", true)
            keyClick("x")
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(TestBackup.passphrase(), "kept", "Escape changes nothing")
            verify(stack.currentItem === page, "Escape closed only the dialog")

            mouseClick(child("protection"))
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "passphraseOff"))
            tryCompare(page.backup, "encrypted", false)
            compare(TestBackup.passphrase(), "")
        }

        // A stored passphrase is used without asking, even when it is not the archive's.
        function test_stored_passphrase_is_used_without_asking() {
            TestBackup.makeArchive("first")
            TestBackup.setPassphrase("second")
            show()
            const spy = passphraseSpy()
            spy.target = page.backup
            restoreNewest()
            tryCompare(Notifier, "message", "Wrong passphrase, or the file is damaged.", 10000)
            tryCompare(page.backup, "busy", false)
            compare(spy.count, 0)
            verify(!child("restorePassphrase").visible)
        }

        function test_plain_zip_asks_nothing() {
            TestBackup.makeArchive("")
            show()
            const spy = passphraseSpy()
            spy.target = page.backup
            restoreNewest()
            tryVerify(() => Notifier.message.startsWith("Restored. "), 10000, Notifier.message)
            tryCompare(page.backup, "busy", false)
            compare(spy.count, 0)
        }

        // No passphrase here and an ".ivb" archive: asked for; Cancel ends it, the right one restores.
        function test_encrypted_archive_asks_for_its_passphrase() {
            TestBackup.makeArchive("sesame")
            show()
            const asking = child("restorePassphrase")
            restoreNewest()
            tryCompare(asking, "opened", true)
            verify(page.backup.busy)
            tryVerify(() => findChild(asking, "restorePassphraseField").field.activeFocus)
            mouseClick(findChild(asking, "restorePassphraseCancel"))
            tryCompare(asking, "visible", false)
            compare(page.backup.busy, false)
            compare(Notifier.message, "")

            restoreNewest()
            tryCompare(asking, "opened", true)
            for (const key of "sesame")
                keyClick(key)
            keyClick(Qt.Key_Return)
            tryVerify(() => Notifier.message.startsWith("Restored. "), 10000, Notifier.message)
            tryCompare(page.backup, "busy", false)
        }

        // Tab reaches every control in order, Enter works them, arrows walk the
        // archives, Escape closes the question and then goes back.
        function test_keyboard() {
            TestBackup.addArchiveFiles(3, 10)
            show()
            compare(child("backUpNow").Accessible.name, "Back up now")
            keyClick(Qt.Key_Tab)
            const autoSwitch = child("autoBackup")
            verify(autoSwitch.activeFocus)
            compare(autoSwitch.Accessible.name, "Automatic backup")
            verify(!child("backupInterval").visible)
            keyClick(Qt.Key_Return)
            tryCompare(page.backup, "autoEnabled", true)
            verify(autoSwitch.checked)
            compare(child("autoLine").text, "Runs when you open the app, at most every 24 hours")

            keyClick(Qt.Key_Tab)
            const interval = child("backupInterval")
            verify(interval.activeFocus)
            compare(interval.Accessible.name, "How often")
            compare(interval.model, ["Every 6 hours", "Every 12 hours", "Daily", "Weekly"])
            compare(interval.displayText, "Daily")
            keyClick(Qt.Key_Down)
            tryCompare(child("autoLine"), "text", "Runs when you open the app, at most every 168 hours")
            compare(interval.displayText, "Weekly")

            // No client id yet: the field to paste it in, not the connect button.
            keyClick(Qt.Key_Tab)
            const clientId = child("driveClientIdField").field
            verify(clientId.activeFocus)
            compare(clientId.Accessible.name, "Google client id")
            verify(!child("driveButton").visible)

            keyClick(Qt.Key_Tab)
            verify(child("protection").activeFocus)
            compare(child("protection").Accessible.name, "Backups are NOT encrypted")
            keyClick(Qt.Key_Tab)
            const list = child("archiveList")
            verify(list.activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 2)
            compare(list.currentItem.Accessible.name, archiveName(2))
            keyClick(Qt.Key_Return)
            const confirm = child("restoreConfirm")
            tryCompare(confirm, "opened", true)
            compare(findChild(confirm, "restoreQuestion").text.indexOf(archiveName(2)) > 0, true)
            keyClick(Qt.Key_Escape)
            tryCompare(confirm, "visible", false)
            verify(!page.backup.busy)
            tryVerify(() => list.activeFocus, 2000, "the list has the keyboard back")

            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", 1)
        }

        // Without a Google account backups go to the server; connecting needs
        // the shop's client id first, pasted on this screen and checked for its form.
        function test_google_drive_client_id() {
            show()
            compare(child("driveLine").text, "Paste the shop's Google client id below to connect Google Drive.")
            verify(!child("driveButton").visible)
            const field = child("driveClientIdField")

            field.field.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            compare(field.hint, "This is not a Google client id: it ends in .apps.googleusercontent.com.")
            compare(page.backup.driveClientId, "")
            verify(!child("driveButton").visible)

            field.field.text = " 123456789012-abc123def456.apps.googleusercontent.com "
            mouseClick(child("saveDriveClientId"))
            compare(page.backup.driveClientId, "123456789012-abc123def456.apps.googleusercontent.com")
            verify(field.hint.indexOf("Google Cloud console") >= 0)
            compare(child("driveLine").text, "Not connected — backups go to the server instead")
            const drive = child("driveButton")
            verify(drive.visible)
            compare(drive.text, "Connect Google Drive")

            // Emptied: Drive is no longer offered.
            field.field.text = ""
            mouseClick(child("saveDriveClientId"))
            compare(page.backup.driveClientId, "")
            verify(!child("driveButton").visible)
        }

        // An interval set elsewhere is shown as it is, not as a choice that is not in force.
        function test_an_interval_that_is_no_choice() {
            TestBackup.setAutomatic(true, 48)
            show()
            const interval = child("backupInterval")
            verify(interval.visible)
            compare(interval.displayText, "Every 48 hours")
            compare(child("autoLine").text, "Runs when you open the app, at most every 48 hours")
            interval.activated(1)
            tryCompare(child("autoLine"), "text", "Runs when you open the app, at most every 12 hours")
            compare(interval.model.length, 4)
            compare(interval.displayText, "Every 12 hours")
        }

        function test_texts_follow_the_language() {
            show()
            I18n.setCode("si")
            compare(child("backupStatusTitle").text, "කිසිදා උපස්ථ කර නැත")
            compare(findChild(page, "backupTitle").text, "උපස්ථය")
            I18n.setCode("en")
        }
    }
}
