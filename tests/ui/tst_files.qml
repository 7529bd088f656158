import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// The Files tab over a real database and real files in the test's own app
// folder: the rows and the folder's size, the filter, opening and sharing by
// keyboard, deleting, clearing out old files and the 200 newest.
Item {
    id: stage
    width: 900
    height: 700

    Component {
        id: filesComponent
        FilesPage {
            width: 900
            height: 700
        }
    }
    Component {
        id: homeComponent
        HomePage {
            width: 900
            height: 700
        }
    }

    TestCase {
        id: testCase
        name: "Files"
        when: windowShown

        property var page: null

        function init() {
            TestSupport.reset()
            TestFiles.clear()
            TestDesktop.recordOpenings()
            TestSupport.pinClock("2026-03-03T14:05:00")
        }
        function cleanup() {
            TestSupport.unpinClock()
            TestFiles.breakDocuments(false)
        }

        function show() {
            page = createTemporaryObject(filesComponent, stage)
            tryCompare(page.files, "loading", false)
            tryVerify(() => list().activeFocus || list().count === 0, 2000, "the list takes the keyboard")
            // The list lays out the rows it was told of in its next frame.
            waitForItemPolished(list())
            return page
        }
        function list() {
            return findChild(page, "filesList")
        }
        function rowTitles() {
            const documents = page.files.documents
            const titles = []
            for (let i = 0; i < list().count; ++i)
                titles.push(documents.data(documents.index(i, 0), FileRows.TitleRole))
            return titles
        }
        function row(index) {
            list().positionViewAtIndex(index, ListView.Contain)
            return list().itemAtIndex(index)
        }
        function actions() {
            return findChild(page, "fileActions")
        }
        function choose(objectName) {
            const item = findChild(actions(), objectName)
            tryCompare(actions(), "opened", true)
            mouseClick(item)
            tryCompare(actions(), "visible", false)
        }

        function test_rows_show_kind_time_and_size_newest_first() {
            TestFiles.addDocument("receipt", "OFF-17 · Rs. 1,250.00", 1023, 0)
            TestFiles.addDocument("report", "Day-end 2026-03-02", 1024, 1)
            TestFiles.addDocument("invoice", "INV-9 / Perera & Sons", 1048576, 2)
            TestFiles.addDocument("backup", "ilvara-backup-20260228-2200.zip", 5767168, 3)
            TestFiles.addDocument("export", "stock.csv", 100, 40)
            show()
            compare(rowTitles(), ["stock.csv", "ilvara-backup-20260228-2200.zip", "INV-9 / Perera & Sons",
                                  "Day-end 2026-03-02", "OFF-17 · Rs. 1,250.00"])
            const expected = [
                { icon: "file", subtitle: "22 Jan 2026, 14:05 · 100 B" },
                { icon: "backup", subtitle: "28 Feb 2026, 14:05 · 5.5 MB" },
                { icon: "invoice", subtitle: "1 Mar 2026, 14:05 · 1.0 MB" },
                { icon: "report", subtitle: "2 Mar 2026, 14:05 · 1 KB" },
                { icon: "receipt", subtitle: "3 Mar 2026, 14:05 · 1023 B" },
            ]
            for (let i = 0; i < expected.length; ++i) {
                const item = row(i)
                compare(findChild(item, "fileIcon").iconName, expected[i].icon, "icon of row " + i)
                compare(findChild(item, "fileSubtitle").text, expected[i].subtitle, "row " + i)
                compare(item.Accessible.name, rowTitles()[i])
            }
            // 1023 + 1024 + 1048576 + 5767168 + 100 bytes.
            compare(findChild(page, "folderSize").text, "6.5 MB in Ilvara")
            compare(findChild(page, "filesMore").Accessible.name, "More options")
            I18n.setCode("si")
            compare(findChild(page, "folderSize").text, "6.5 MB (Ilvara තුළ)")
            compare(findChild(row(4), "fileSubtitle").text, "3 මාර්තු 2026, 14:05 · 1023 B", "months in the language of the screen")
        }

        function test_nothing_saved_yet() {
            show()
            verify(findChild(page, "filesEmpty").visible)
            compare(findChild(page, "filesEmpty").text, "Nothing saved on this computer yet")
            compare(findChild(page, "folderSize").text, "0 B in Ilvara")
        }

        // The chips are reached with Tab; Enter chooses one.
        function test_the_backups_filter_by_keyboard() {
            TestFiles.addDocument("backup", "ilvara-backup-1.zip", 10, 9)
            TestFiles.addDocument("receipt", "OFF-1", 10, 8)
            TestFiles.addDocument("backup", "ilvara-backup-2.ivb", 10, 7)
            TestFiles.addDocument("report", "Day-end", 10, 6)
            show()
            compare(list().count, 4)
            keyClick(Qt.Key_Backtab)
            const backups = findChild(page, "kind_4")
            verify(backups.activeFocus, "Shift+Tab from the list reaches the last chip")
            compare(backups.Accessible.name, "Backups")
            keyClick(Qt.Key_Return)
            compare(rowTitles(), ["ilvara-backup-2.ivb", "ilvara-backup-1.zip"])
            verify(findChild(page, "kind_4").checked)
            verify(!findChild(page, "kind_0").checked)
            mouseClick(findChild(page, "kind_0"))
            compare(list().count, 4)
        }

        function test_open_and_share_by_keyboard() {
            const older = TestFiles.addDocument("receipt", "OFF-1", 10, 2)
            TestFiles.addDocument("receipt", "OFF-2", 10, 1)
            show()
            keyClick(Qt.Key_Down)
            compare(list().currentIndex, 1)
            keyClick(Qt.Key_Return)
            compare(TestDesktop.openedUrls(), ["file://" + older])

            keyClick(Qt.Key_Menu)
            tryCompare(actions(), "opened", true)
            compare(actions().row, 1)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(actions().currentIndex, 1, "Share")
            keyClick(Qt.Key_Return)
            tryCompare(actions(), "visible", false)
            // The desktop shares by showing the file in its folder.
            compare(TestDesktop.openedUrls()[1], "file://" + older.substring(0, older.lastIndexOf("/")))
            tryVerify(() => list().activeFocus, 1000, "the keyboard is back in the list")

            keyClick(Qt.Key_F10, Qt.ShiftModifier)
            tryCompare(actions(), "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(actions(), "visible", false)
        }

        function test_a_file_that_cannot_be_opened_is_told() {
            const path = TestFiles.addDocument("receipt", "OFF-1", 10, 0)
            TestFiles.removeFile(path)
            show()
            keyClick(Qt.Key_Return)
            compare(Notifier.message, "Could not open " + path + ": The file is not there any more.")
            compare(TestDesktop.openedUrls(), [])
        }

        function test_delete_data() {
            return [
                { tag: "with its file", fileGone: false },
                { tag: "its file removed outside the till", fileGone: true },
            ]
        }
        function test_delete(data) {
            TestFiles.addDocument("receipt", "OFF-1", 10, 2)
            const path = TestFiles.addDocument("receipt", "OFF-2", 10, 1)
            if (data.fileGone)
                TestFiles.removeFile(path)
            show()
            mouseClick(findChild(row(0), "fileMenu_0"))
            choose("fileDelete")
            compare(rowTitles(), ["OFF-1"])
            compare(TestFiles.documentTitles(), ["OFF-1"])
            verify(!TestFiles.fileExists(path))
            compare(Notifier.message, "")
        }

        function test_prune_data() {
            return [
                { tag: "nothing old", ages: [0, 119], told: "Nothing was old enough to delete",
                  left: ["receipt 0", "receipt 119", "backup 300"] },
                { tag: "old files", ages: [3, 121, 400], told: "Deleted 2 files",
                  left: ["receipt 3", "backup 300"] },
            ]
        }
        function test_prune(data) {
            const paths = {}
            TestFiles.addDocument("backup", "backup 300", 10, 300)
            for (const age of data.ages.slice().reverse())
                paths[age] = TestFiles.addDocument("receipt", "receipt " + age, 10, age)
            show()
            mouseClick(findChild(page, "filesMore"))
            const menu = findChild(page, "filesMenu")
            tryCompare(menu, "opened", true)
            compare(findChild(menu, "pruneFiles").Accessible.name, "Delete files older than 120 days")
            mouseClick(findChild(menu, "pruneFiles"))
            compare(Notifier.message, data.told)
            compare(rowTitles(), data.left)
            for (const age of data.ages)
                compare(TestFiles.fileExists(paths[age]), age <= 120, "the file " + age + " days old")
        }

        function test_only_the_newest_200_of_a_kind() {
            for (let i = 1; i <= 205; ++i)
                TestFiles.addDocument("receipt", "R" + String(i).padStart(3, "0"), 1, 0)
            TestFiles.addDocument("backup", "newest backup", 1, 0)
            show()
            compare(list().count, 200)
            compare(rowTitles()[0], "newest backup")
            mouseClick(findChild(page, "kind_1"))
            compare(list().count, 200)
            compare(rowTitles()[0], "R205")
            compare(rowTitles()[199], "R006")
        }

        // A list that cannot be read is told, with a way to try again, and
        // never leaves the screen spinning.
        function test_a_list_that_cannot_be_read() {
            TestFiles.addDocument("receipt", "OFF-1", 10, 0)
            TestFiles.breakDocuments(true)
            show()
            verify(Notifier.message.startsWith("The saved files could not be read. "), Notifier.message)
            compare(Notifier.actionText, "Try again")
            verify(!findChild(page, "filesEmpty").visible, "no claim that nothing was saved")
            TestFiles.breakDocuments(false)
            Notifier.trigger()
            compare(rowTitles(), ["OFF-1"])
        }

        function test_the_files_tab_of_the_home_screen() {
            TestSupport.setFeatures([], true)
            TestFiles.addDocument("receipt", "OFF-1", 10, 0)
            const home = createTemporaryObject(homeComponent, stage)
            tryVerify(() => findChild(home, "searchField").activeFocus, 2000)
            mouseClick(findChild(home, "tab_files"))
            const files = findChild(home, "screen_files").item
            compare(files.objectName, "filesPage")
            tryVerify(() => findChild(files, "filesList").activeFocus, 2000)
            compare(findChild(files, "filesTitle").text, "Files")
            // Saved while another tab was shown: there on coming back.
            mouseClick(findChild(home, "tab_sell"))
            TestFiles.addDocument("report", "Day-end", 10, 0)
            mouseClick(findChild(home, "tab_files"))
            tryCompare(findChild(files, "filesList"), "count", 2)
        }
    }
}
