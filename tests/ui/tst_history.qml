import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// The sales history from the sell screen and the sheet of one sale, against a
// real database, the demo server and a printer on a loopback port.
Item {
    id: stage
    width: 1100
    height: 760

    TillTestCase {
        id: testCase
        name: "History"
        when: windowShown

        Component {
            id: homeComponent
            HomePage {
                width: 1100
                height: 760
            }
        }

        function init() {
            TestSupport.reset()
            TestStore.clearSales()
            TestSupport.setFeatures([], true)
            home = createTemporaryObject(homeComponent, stage)
            tryVerify(() => findChild(home, "searchField").activeFocus, 2000)
        }

        function openHistory() {
            mouseClick(findChild(home, "historyButton"))
            settled(2)
            const page = findChild(home, "salesHistoryPage")
            tryCompare(page.history, "loading", false)
            return page
        }
        function list(page) {
            return findChild(page, "historyList")
        }
        // The row's reference and subtitle as shown, once it is drawn.
        function shown(page, row) {
            list(page).positionViewAtIndex(row, ListView.Contain)
            const item = findChild(page, "sale_" + row)
            return [findChild(item, "saleReference").text, findChild(item, "saleSubtitle").text]
        }
        function references(page) {
            const all = []
            for (let row = 0; row < list(page).count; ++row)
                all.push(shown(page, row)[0])
            return all
        }
        // Opens the sale on `row` with the keyboard alone.
        function openByKeyboard(page, row) {
            verify(list(page).activeFocus)
            for (let i = 0; i < row; ++i)
                keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            const sheet = findChild(page, "saleSheet")
            tryCompare(sheet, "opened", true)
            return sheet
        }
        function visibleButtons(sheet) {
            const names = []
            for (const name of ["reprintButton", "sheetPdfButton", "sheetShareButton", "sheetSmsButton"]) {
                const button = findChild(sheet, name)
                if (button.visible) {
                    compare(button.Accessible.name, button.text)
                    names.push(button.text)
                }
            }
            return names
        }

        function test_many_sales_show_the_newest_hundred() {
            const stored = TestStore.storeSales(150)
            const page = openHistory()
            compare(list(page).count, 100)
            compare(references(page), stored.slice(50).reverse())
            // The newest, made 149 minutes after the first: a walk-in sale has no customer part.
            compare(shown(page, 0), [stored[149], "5 Mar, 11:34 · Cash"])
        }

        function test_waiting_to_sync_empties_after_sync_now() {
            TestStore.fetchCatalogue() // a real token: the demo server takes the sales
            const sent = TestStore.storeSales(2)
            const page = openHistory()
            const chip = findChild(page, "waitingChip")
            mouseClick(chip)
            verify(page.history.onlyUnsynced)
            compare(references(page), [sent[1], sent[0]])

            mouseClick(findChild(page, "syncNowButton"))
            tryCompare(list(page), "count", 0, 10000)
            verify(findChild(page, "historyEmpty").visible)

            // Without the filter both are there, now under their invoice numbers and marked as sent.
            mouseClick(chip)
            tryCompare(list(page), "count", 2)
            for (let row = 0; row < 2; ++row) {
                verify(!shown(page, row)[0].startsWith("OFF-"), shown(page, row)[0])
                compare(findChild(findChild(page, "sale_" + row), "syncIcon").iconName, "cloud-done")
            }
            const waiting = TestStore.storeSales(1)
            mouseClick(chip)
            compare(references(page), waiting)
            compare(findChild(findChild(page, "sale_0"), "syncIcon").iconName, "cloud-upload")
        }

        function test_a_sale_opens_in_its_sheet_data() {
            return [
                { tag: "customer with a phone", row: 0, reference: 2, when: "2024-03-05 18:40",
                  subtitle: "5 Mar, 18:40 · Nimal Perera · Account", buttons: ["Reprint", "PDF", "Share", "SMS"] },
                { tag: "customer without a phone", row: 1, reference: 1, when: "2024-03-05 12:30",
                  subtitle: "5 Mar, 12:30 · Kamal Silva · Card", buttons: ["Reprint", "PDF", "Share"] },
                { tag: "walk-in", row: 2, reference: 0, when: "2024-03-05 09:05",
                  subtitle: "5 Mar, 09:05 · Cash", buttons: ["Reprint", "PDF", "Share"] },
            ]
        }
        function test_a_sale_opens_in_its_sheet(data) {
            const stored = TestStore.storeSales(1)
            stored.push(TestStore.storeSale("2024-03-05T12:30:00", "Kamal Silva", "", "card"))
            stored.push(TestStore.storeSale("2024-03-05T18:40:00", "Nimal Perera", "077 123 4567", "credit"))
            const page = openHistory()
            compare(shown(page, data.row), [stored[data.reference], data.subtitle])

            const sheet = openByKeyboard(page, data.row)
            compare(findChild(sheet, "sheetReference").text, stored[data.reference])
            compare(findChild(sheet, "sheetWhen").text, data.when)
            verify(findChild(sheet, "sheetNotSynced").visible)
            // Repeated rows are found through the items, not through the sheet itself.
            const line = findChild(sheet.contentItem, "sheetLine_0")
            compare(findChild(line, "lineDetail").text, "2.0 × Rs. 1.50")
            compare(findChild(line, "lineAmount").text, "Rs. 3.00")
            compare(findChild(sheet, "sheetTotal").text, "Rs. 3.00")
            compare(visibleButtons(sheet), data.buttons)

            // Escape closes the sheet and leaves the list on the same row; a second one goes back.
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(homeStack().depth, 2)
            tryVerify(() => list(page).activeFocus)
            compare(list(page).currentIndex, data.row)
            keyClick(Qt.Key_Escape)
            settled(1)
        }

        function test_reprint_marks_a_duplicate_data() {
            return [
                { tag: "loopback printer", printer: true, message: "Sent to printer" },
                { tag: "no printer", printer: false, message: "No printer set up yet — open Settings ▸ Printer." },
            ]
        }
        function test_reprint_marks_a_duplicate(data) {
            if (data.printer)
                TestPrinter.start()
            const jobs = TestPrinter.jobCount()
            const reference = TestStore.storeSales(1)[0]
            const page = openHistory()
            const sheet = openByKeyboard(page, 0)
            // The sheet opens with the keyboard on "Reprint".
            keyClick(Qt.Key_Space)
            tryCompare(Notifier, "message", data.message, 5000)
            verify(sheet.opened)
            if (data.printer) {
                tryVerify(() => TestPrinter.jobCount() === jobs + 1)
                verify(TestPrinter.lastJobContains("DUPLICATE"))
                verify(TestPrinter.lastJobContains(reference))
            } else {
                compare(TestPrinter.jobCount(), jobs)
            }
        }

        function test_pdf_and_sms_from_the_sheet() {
            TestStore.fetchCatalogue() // the gateway wants the server's token
            TestStore.storeSale("2024-03-05T18:40:00", "Nimal Perera", "077 123 4567", "cash")
            const page = openHistory()
            const sheet = openByKeyboard(page, 0)
            mouseClick(findChild(sheet, "sheetPdfButton"))
            verify(Notifier.message.startsWith("Saved to "), Notifier.message)
            verify(Notifier.message.endsWith("Receipts"), Notifier.message)
            mouseClick(findChild(sheet, "sheetSmsButton"))
            tryCompare(Notifier, "message", "Message sent", 10000)
        }
    }
}
