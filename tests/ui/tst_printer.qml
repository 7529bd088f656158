import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// The printer settings screen over real printers: a CUPS server of the test's
// own for the installed printers, and a network printer on a loopback port.
// Every change is read back from the store the prints use.
Item {
    id: stage
    width: 900
    height: 700

    Component {
        id: pageComponent
        PrinterPage {
            width: 900
            height: 700
        }
    }

    TillTestCase {
        id: testCase
        name: "Printer"
        when: windowShown

        property var page: null

        function init() {
            TestSupport.reset()
            TestPrinter.startCups()
            Notifier.dismiss()
        }
        function cleanupTestCase() {
            TestPrinter.startCups()
            TestSupport.reset()
        }

        function open() {
            page = createTemporaryObject(pageComponent, stage)
            tryCompare(page.settings, "loading", false)
            return page
        }
        function item(name) {
            const found = findChild(page, name)
            verify(found, "no item " + name)
            return found
        }
        // Once the screen is laid out after the last change, and brought into
        // view first, as the keyboard would.
        function click(name) {
            waitForItemPolished(item("printerBody"))
            const control = item(name)
            control.forceActiveFocus()
            mouseClick(control)
        }
        function shown(name) {
            return item(name).visible
        }
        // The rows of the installed printers: name, subtitle, marked.
        function installedRows() {
            const rows = []
            for (let i = 0; i < page.settings.installedPrinters.count; ++i) {
                const row = item("installed_" + i)
                rows.push([row.text, findChild(row, "choiceSubtitle").text, row.checked])
            }
            return rows
        }

        function test_a_fresh_setup_offers_the_installed_printers_and_cannot_print() {
            open()
            verify(item("kindWindows").selected)
            verify(!item("kindNetwork").selected)
            verify(shown("installedSection"))
            verify(!shown("networkSection"))
            verify(!shown("pairedSection"))
            verify(shown("noInstalledPrinters"))
            compare(item("noInstalledPrinters").text,
                    "No printers found. Plug the printer in, install its driver, then tap refresh.")
            verify(!item("printTestPage").enabled)
            verify(!item("openDrawer").enabled)
            verify(!item("localScriptsSwitch").checked)
            compare(TestPrinter.storedPrinter().kind, undefined, "opening stores nothing")

            // A printer installed while the screen is open shows after a refresh.
            TestPrinter.start()
            TestSupport.reset()
            TestPrinter.addInstalledPrinter("Counter", false)
            click("refreshInstalled")
            compare(installedRows(), [["Counter", "", false]])
            verify(!item("printTestPage").enabled)
        }

        // A Bluetooth printer from an earlier set-up: neither kind is marked,
        // and the printer counts as set up.
        function test_a_stored_bluetooth_printer() {
            TestPrinter.storeBluetoothPrinter("Mini 58", "00:11:22:33:44:55")
            open()
            verify(!item("kindWindows").selected)
            verify(!item("kindNetwork").selected)
            verify(shown("pairedSection"))
            verify(shown("noPairedPrinters"))
            waitForItemPolished(item("printerBody"))
            const refresh = item("findPaired").mapToItem(item("pairedSection"), 0, item("findPaired").height / 2)
            verify(refresh.y < item("noPairedPrinters").y, "the search button sits in the heading row")
            verify(item("printTestPage").enabled)
            verify(item("openDrawer").enabled)
        }

        function test_installed_printers_with_the_default_and_a_test_page_through_cups() {
            TestPrinter.start()
            TestPrinter.addInstalledPrinter("Counter", true)
            TestPrinter.addInstalledPrinter("Kitchen", false)
            open()
            // The loopback printer is stored as a network printer; its address stays when the kind changes.
            verify(item("kindNetwork").selected)
            click("kindWindows")
            compare(TestPrinter.storedPrinter().kind, "win")
            verify(shown("installedSection"))
            compare(installedRows(), [["Counter", "Windows default", false], ["Kitchen", "", false]])
            verify(!item("printTestPage").enabled, "no printer chosen yet")

            click("installed_1")
            compare(installedRows(), [["Counter", "Windows default", false], ["Kitchen", "", true]])
            const stored = TestPrinter.storedPrinter()
            compare(stored.kind, "win")
            compare(stored.name, "Kitchen")
            compare(stored.ip, "127.0.0.1", "the network address is kept")

            verify(item("printTestPage").enabled)
            click("printTestPage")
            tryCompare(Notifier, "message", "Test sent — check the printer", 60000)
            tryVerify(() => TestPrinter.jobCount() === 1, 60000, "the job went through CUPS")
            verify(TestPrinter.lastJobContains("Printer test OK"))
            verify(TestPrinter.lastJobContains("Kitchen"))
        }

        function test_the_network_address_is_saved_as_typed_data() {
            return [
                { tag: "spaces around the address, a port that is no number",
                  address: "  192.168.1.50 ", port: "abc", ip: "192.168.1.50", stored: 9100 },
                { tag: "a port of its own", address: "printer.local", port: "9101",
                  ip: "printer.local", stored: 9101 },
            ]
        }
        function test_the_network_address_is_saved_as_typed(data) {
            open()
            click("kindNetwork")
            verify(shown("networkSection"))
            compare(item("printerPortField").text, "9100")
            typeInto(item("printerAddressField"), data.address)
            typeInto(item("printerPortField"), data.port)
            click("saveAddress")
            const stored = TestPrinter.storedPrinter()
            compare(stored.kind, "net")
            compare(stored.ip, data.ip)
            compare(stored.port, data.stored)
            // The fields show what was stored.
            compare(item("printerAddressField").text, data.ip)
            compare(item("printerPortField").text, String(data.stored))
            verify(item("printTestPage").enabled)
        }

        function test_a_test_page_reaches_the_network_printer_and_a_failure_is_told() {
            TestPrinter.start()
            open()
            compare(item("printerAddressField").text, "127.0.0.1")
            click("printTestPage")
            tryCompare(Notifier, "message", "Test sent — check the printer", 10000)
            tryVerify(() => TestPrinter.jobCount() === 1, 10000)
            verify(TestPrinter.lastJobContains("Printer test OK"))

            Notifier.dismiss()
            typeInto(item("printerPortField"), "1")
            keyClick(Qt.Key_Return)
            compare(TestPrinter.storedPrinter().port, 1)
            click("printTestPage")
            tryCompare(Notifier, "message", "No answer from 127.0.0.1:1. Same WiFi as the printer?", 30000)
            tryCompare(item("printTestPage"), "enabled", true)
            compare(TestPrinter.jobCount(), 1)
        }

        // Changed by keyboard, stored at once, and shown again by a new screen.
        function test_paper_copies_drawer_and_scripts_are_stored_and_read_back() {
            open()
            const paper = item("paperWidth")
            paper.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(TestPrinter.storedPrinter().paper, 58)
            compare(paper.currentText, "58 mm")
            keyClick(Qt.Key_Down)
            compare(TestPrinter.storedPrinter().paper, 80)

            item("copies").forceActiveFocus()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(TestPrinter.storedPrinter().copies, 3)

            item("drawerSwitch").forceActiveFocus()
            keyClick(Qt.Key_Space)
            item("localScriptsSwitch").forceActiveFocus()
            keyClick(Qt.Key_Space)
            const stored = TestPrinter.storedPrinter()
            compare([stored.paper, stored.copies, stored.drawer, stored.localScripts], [80, 3, true, true])

            page.destroy()
            open()
            compare(item("paperWidth").currentText, "80 mm")
            compare(item("copies").displayText, "3")
            verify(item("drawerSwitch").checked)
            verify(item("localScriptsSwitch").checked)
        }

        // Tab from the first control visits every control once, each named as it reads.
        function test_every_control_is_reached_by_tab_and_named() {
            TestPrinter.start()
            TestPrinter.addInstalledPrinter("Counter", true)
            open()
            click("kindWindows")
            click("installed_0")
            item("kindWindows").forceActiveFocus()
            const expected = [
                ["kindWindows", "USB printer"], ["kindNetwork", "WiFi / LAN"], ["refreshInstalled", "Refresh"],
                ["installed_0", "Counter"], ["paperWidth", "Paper width"],
                ["copies", "Copies of each receipt"], ["drawerSwitch", "Open the cash drawer on cash sales"],
                ["localScriptsSwitch", "Print Sinhala and Tamil text"], ["printTestPage", "Print a test page"],
                ["openDrawer", "Open the drawer"],
            ]
            for (let i = 0; i < expected.length; ++i) {
                const control = item(expected[i][0])
                verify(control.activeFocus, expected[i][0] + " has the keyboard")
                compare(control.Accessible.name, expected[i][1])
                keyClick(Qt.Key_Tab)
            }
            I18n.setCode("si")
            compare(item("printTestPage").Accessible.name, "පරීක්ෂණ පිටුවක් මුද්‍රණය කරන්න")
            compare(item("kindWindows").Accessible.name, "USB මුද්‍රකය")
        }
    }
}
