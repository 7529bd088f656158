import QtQuick
import QtQuick.Controls
import QtTest
import Ilvara
import IlvaraTest

// The business tab: this till's figures for the day, the shop's from the
// server, and the day-end reports, on a clock pinned to 5 March 2025.
Item {
    id: stage
    width: 900
    height: 1400

    TestCase {
        id: testCase
        name: "Business"
        when: windowShown

        Component {
            id: pageComponent
            ErpPage {
                width: 900
                height: 1400
            }
        }

        Component {
            id: snackComponent
            SnackBar {
                width: 900
                height: 300
            }
        }

        Component {
            id: stackComponent
            StackView {
                width: 900
                height: 1400
            }
        }

        function init() {
            TestSupport.reset()
            TestStore.clearSales()
            TestSupport.pinClock("2025-03-05T18:00:00")
        }

        function cleanup() {
            // Signing out at the next start talks to the demo server, not a canned one gone quiet.
            TestSupport.useServer(TestServer.address)
            TestSupport.unpinClock()
            TestFiles.breakDocumentFolder(false)
        }

        function open() {
            const page = createTemporaryObject(pageComponent, stage)
            tryCompare(page.business, "loading", false, 10000)
            tryCompare(page.business, "shopLoading", false, 10000)
            return page
        }
        function values(page, prefix) {
            const list = []
            for (let i = 0; findChild(page, prefix + "Value_" + i) !== null; ++i)
                list.push(findChild(page, prefix + "Value_" + i).text)
            return list
        }

        function test_no_sales_and_no_connection() {
            TestSupport.setFeatures([], true)
            TestSupport.useServer("http://127.0.0.1:9")
            const page = open()
            compare(findChild(page, "businessDay").text, "Wednesday, 5 March")
            compare(values(page, "local"), ["0", "Rs. 0.00", "Rs. 0.00", "Rs. 0.00"])
            compare(findChild(page, "hourlySummary").text, "No sales yet today")
            verify(!findChild(page, "shopTiles").visible)
            compare(findChild(page, "shopMessage").text, "Shop-wide figures need a connection.")
            // Nobody's role is known: no separator after the name.
            compare(Session.role, "")
            compare(findChild(page, "signedInAs").text, "Signed in as " + Session.userName)
        }

        function test_the_days_sales_by_method_and_hour_and_the_shop_from_the_server() {
            TestStore.fetchCatalogue() // a real sign-in
            TestStore.storeSale("2025-03-05T10:15:00", "", "", "cash")
            TestStore.storeSale("2025-03-05T10:40:00", "", "", "card")
            TestStore.storeSale("2025-03-05T14:05:00", "", "", "cash")
            TestStore.storeSale("2025-03-04T23:59:00", "", "", "cash") // yesterday
            const page = open()
            compare(values(page, "local"), ["3", "Rs. 9.00", "Rs. 6.00", "Rs. 3.00"])
            compare(findChild(page, "hourlySummary").text, "Busiest hour 10:00–11:00, Rs. 6.00")
            verify(findChild(page, "hourBar_10").height > findChild(page, "hourBar_14").height)
            verify(findChild(page, "hourBar_14").height > 0)
            compare(findChild(page, "hourBar_9").height, 0)
            verify(Session.role !== "")
            // The role as a word of the screen: "owner" shows as "Owner".
            const role = Session.role.charAt(0).toUpperCase() + Session.role.slice(1)
            compare(findChild(page, "signedInAs").text, "Signed in as " + Session.userName + " · " + role)
            // The demo server answers: four tiles, the count in digits.
            verify(findChild(page, "shopTiles").visible)
            const shop = values(page, "shop")
            compare(shop.length, 4)
            verify(/^\d+$/.test(shop[0]), shop[0])
            verify(shop[1].startsWith("Rs. "))
        }

        // This till's figures show at once; the shop's come in when the server answers.
        function test_local_figures_do_not_wait_for_the_server() {
            TestStore.storeSale("2025-03-05T10:15:00", "", "", "cash")
            TestSupport.useServer(TestServer.serveCanned(200, '{"today_count": 7, "today_sales": 1200}'))
            const page = createTemporaryObject(pageComponent, stage)
            verify(!page.business.loading)
            verify(page.business.shopLoading)
            verify(!findChild(page, "businessLoading").visible)
            verify(findChild(page, "localTiles").visible)
            compare(values(page, "local")[0], "1")
            verify(findChild(page, "shopLoading").visible)
            verify(!findChild(page, "shopMessageCard").visible)
            tryCompare(page.business, "shopLoading", false, 10000)
            verify(!findChild(page, "shopLoading").visible)
            compare(values(page, "shop")[0], "7")
        }

        function test_a_refusal_is_shown_as_the_server_said_it() {
            TestSupport.setFeatures([], true) // a token the server never issued
            const page = open()
            compare(findChild(page, "shopMessage").text, "Your session has ended. Sign in again.")
            verify(findChild(page, "localTiles").visible)
        }

        function test_day_end_on_the_roll_once_and_without_the_drawer() {
            TestPrinter.start()
            TestPrinter.setCopies(2)
            TestPrinter.setDrawer(true)
            TestSupport.setShopName("Green Mart")
            TestStore.fetchCatalogue() // signed in for real, with a name
            for (const time of ["09:00", "11:30", "16:45"])
                TestStore.storeSale("2025-03-05T" + time + ":00", "", "", "cash")
            const page = open()
            verify(Session.userName !== "")
            const entry = findChild(page, "dayEndPrint")
            entry.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryCompare(Notifier, "message", "Sent to printer", 5000)
            tryVerify(() => TestPrinter.jobCount() === 1)
            wait(200) // a drawer pulse or a second copy would follow straight away
            compare(TestPrinter.jobCount(), 1)
            verify(!TestPrinter.jobIsDrawerPulse(0))
            compare(TestPrinter.lastJobCount("GREEN MART - DAY END"), 1)
            // The roll prints "Rs." without its dot.
            for (const text of ["Wednesday, 5 March", "3 x Sales", "Takings  Rs 9.00", "Cash     Rs 9.00",
                                "Card     Rs 0.00", "Discount Rs 0.00", "Cashier  " + Session.userName])
                verify(TestPrinter.lastJobContains(text), text)
        }

        function test_exports_say_where_they_went_and_why_they_failed() {
            TestSupport.setFeatures([], true)
            TestSupport.useServer("http://127.0.0.1:9")
            TestStore.storeSale("2025-03-05T10:15:00", "", "", "cash")
            const page = open()
            for (const name of ["salesCsv", "salesExcel", "stockCsv", "dayEndPdf"]) {
                Notifier.dismiss()
                mouseClick(findChild(page, name))
                // Every file is made off the window's thread: the buttons wait meanwhile.
                if (page.business.exporting)
                    verify(!findChild(page, name).enabled, name + " waits while it is made")
                tryVerify(() => Notifier.message !== "", 10000, name)
                verify(Notifier.message.startsWith("Saved to "), name + ": " + Notifier.message)
                compare(Notifier.actionText, "Share")
                verify(findChild(page, name).enabled)
            }
            TestFiles.breakDocumentFolder(true)
            Notifier.dismiss()
            mouseClick(findChild(page, "salesCsv"))
            tryVerify(() => Notifier.message !== "", 10000)
            verify(!Notifier.message.startsWith("Saved to "), Notifier.message)
            compare(Notifier.actionText, "")
            verify(!page.business.exporting)
        }

        function test_the_full_system_opens_over_the_home_screen_at_the_app() {
            TestStore.fetchCatalogue() // a real sign-in: the server gives links to its own users only
            TestDesktop.recordOpenings()
            const stack = createTemporaryObject(stackComponent, stage)
            const page = stack.push(pageComponent, { navigator: stack })
            tryCompare(page.business, "loading", false, 10000)
            mouseClick(findChild(page, "openFullSystem"))
            tryCompare(stack, "depth", 2)
            compare(stack.currentItem.objectName, "webSystemPage")
            compare(stack.currentItem.target, "/app")
            tryVerify(() => TestDesktop.openedUrls().length === 1, 10000)
            verify(TestDesktop.openedUrls()[0].startsWith(TestServer.address), TestDesktop.openedUrls()[0])
        }

        function test_dashboard_answers_data() {
            return [
                { tag: "count without today_count, a fraction cut", body: '{"count": 12, "today_sales": 150050.9, "profit": 100, "credit": 2500}',
                  values: ["12", "Rs. 1,500.50", "Rs. 1.00", "Rs. 25.00"], message: "" },
                { tag: "today_count wins", body: '{"today_count": 3, "count": 12}',
                  values: ["3", "Rs. 0.00", "Rs. 0.00", "Rs. 0.00"], message: "" },
                { tag: "neither count", body: '{"today_sales": 500}',
                  values: ["—", "Rs. 5.00", "Rs. 0.00", "Rs. 0.00"], message: "" },
                { tag: "not an object", body: '[1, 2]',
                  values: [], message: "Shop-wide figures are not available right now." },
            ]
        }

        function test_dashboard_answers(data) {
            TestSupport.setFeatures([], true)
            TestSupport.useServer(TestServer.serveCanned(200, data.body))
            const page = open()
            compare(values(page, "shop"), data.values)
            compare(findChild(page, "shopMessageCard").visible, data.message !== "")
            if (data.message !== "")
                compare(findChild(page, "shopMessage").text, data.message)
        }

        // A saved file's message waits for the owner: no time-out, a close button.
        function test_the_saved_file_message_stays_until_closed() {
            TestSupport.setFeatures([], true)
            TestSupport.useServer("http://127.0.0.1:9")
            const page = open()
            const snack = createTemporaryObject(snackComponent, stage)
            mouseClick(findChild(page, "stockCsv"))
            tryVerify(() => snack.visible, 10000)
            verify(Notifier.stays)
            verify(!findChild(snack, "snackTimer").running)
            verify(findChild(snack, "snackDismiss").visible)
            mouseClick(findChild(snack, "snackDismiss"))
            verify(!snack.visible)
            TestSupport.notify("Sent to printer", "")
            verify(findChild(snack, "snackTimer").running)
            verify(!findChild(snack, "snackDismiss").visible)
        }
    }
}
