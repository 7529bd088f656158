import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// Checkout and the completed screen, from the sell screen, against a real
// database and, where it prints, a printer listening on a loopback port.
Item {
    id: stage
    width: 1100
    height: 760

    TillTestCase {
        id: testCase
        name: "Checkout"
        when: windowShown

        Component {
            id: homeComponent
            HomePage {
                width: 1100
                height: 760
            }
        }

        property var pos: null

        function initTestCase() {
            TestSupport.reset()
            TestStore.fetchCatalogue()
            // 123.00, 3.00 and 200.00: easy totals.
            TestStore.putProduct(JSON.stringify({ id: 9101, name: "Cup Set", barcode: "9101", price: 12300,
                stock: 10, is_active: true }))
            TestStore.putProduct(JSON.stringify({ id: 9102, name: "Bun", barcode: "9102", price: 300,
                stock: 10, is_active: true }))
            TestStore.putProduct(JSON.stringify({ id: 9103, name: "Cake", barcode: "9103", price: 20000,
                stock: 10, is_active: true }))
            TestStore.putProduct(JSON.stringify({ id: 9104, name: "පරිප්පු", barcode: "9104", price: 46000,
                stock: 10, is_active: true }))
        }

        function init() {
            TestSupport.reset()
            TestStore.clearHeld()
            TestSupport.setFeatures([], true)
            home = createTemporaryObject(homeComponent, stage)
            pos = findChild(home, "posPage").pos
            tryVerify(() => findChild(home, "searchField").activeFocus, 2000)
        }

        function amount(page, key) {
            const label = findChild(page, "amount_" + key)
            return label ? label.text : null
        }
        function finishOnDonePage() {
            settled(3)
            const done = findChild(home, "saleDonePage")
            tryVerify(() => done.done.status !== "")
            keyClick(Qt.Key_Return)
            settled(1)
            return done
        }

        function test_cash_with_change_by_keyboard_alone() {
            scan("9101")
            const page = openCheckout()
            compare(findChild(page, "takeButton").text, "Take Rs. 123.00")
            type("150")
            compare(amount(page, "change"), "Rs. 27.00")
            keyClick(Qt.Key_Return)
            settled(3)
            const done = findChild(home, "saleDonePage")
            compare(findChild(done, "doneTotal").text, "Rs. 123.00")
            compare(findChild(done, "doneChange").text, "Change Rs. 27.00")
            const sale = TestStore.lastSale()
            compare([sale.total, sale.paid, sale.change, sale.method], [12300, 15000, 2700, "cash"])
            compare(findChild(done, "doneReference").text, sale.reference)
            // No printer set up: the printer's own sentence, and the sale stands.
            tryCompare(done.done, "status", "No printer set up yet — open Settings ▸ Printer.")
            compare(findChild(done, "printButton").text, "Print")
            // A walk-in sale has no number to text.
            mouseClick(findChild(done, "smsButton"))
            compare(Notifier.message, "This sale has no customer phone number.")
            keyClick(Qt.Key_Return)
            settled(1)
            compare(TestStore.cartLines(pos.cart), [])
            verify(findChild(home, "searchField").activeFocus)
        }

        function test_short_cash_asks_first() {
            scan("9101")
            const page = openCheckout()
            type("100")
            keyClick(Qt.Key_Return)
            const ask = findChild(page, "shortDialog")
            tryCompare(ask, "opened", true)
            compare(ask.message, "Tendered Rs. 100.00 against Rs. 123.00. Record it anyway?")
            mouseClick(findChild(ask, "shortGoBack"))
            tryCompare(ask, "visible", false)
            compare(homeStack().depth, 2)
            keyClick(Qt.Key_Return)
            tryCompare(ask, "opened", true)
            keyClick(Qt.Key_Return)
            finishOnDonePage()
            const sale = TestStore.lastSale()
            compare([sale.paid, sale.change], [10000, 0])
        }

        function test_card_as_the_last_step_and_account_needs_a_customer() {
            scan("9101")
            let page = openCheckout()
            type("150")
            mouseClick(findChild(page, "method_card"))
            compare(findChild(page, "cashField").visible, false)
            mouseClick(findChild(page, "takeButton"))
            finishOnDonePage()
            let sale = TestStore.lastSale()
            compare([sale.method, sale.paid, sale.change], ["card", 12300, 0])

            scan("9101")
            page = openCheckout()
            mouseClick(findChild(page, "method_credit"))
            mouseClick(findChild(page, "takeButton"))
            compare(Notifier.message, "An account sale needs a customer.")
            compare(homeStack().depth, 2)
            // The customer from the picker.
            mouseClick(findChild(page, "customerRow"))
            settled(3)
            const picker = findChild(home, "customerPickerPage")
            for (const ch of "nimal")
                keyClick(ch)
            tryVerify(() => findChild(picker, "customer_0") !== null && findChild(picker, "customer_1") === null, 2000)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            settled(2)
            TestStore.fetchCatalogue() // signs in for real: the gateway wants the server's token
            compare(findChild(page, "customerName").text, "Nimal Perera")
            mouseClick(findChild(page, "takeButton"))
            settled(3)
            // The receipt by SMS through the demo server's gateway.
            const done = findChild(home, "saleDonePage")
            tryVerify(() => !done.done.busy)
            mouseClick(findChild(done, "smsButton"))
            tryCompare(Notifier, "message", "Message sent", 10000)
            keyClick(Qt.Key_Return)
            settled(1)
            sale = TestStore.lastSale()
            compare([sale.method, sale.paid, sale.change, sale.customer], ["credit", 0, 0, "Nimal Perera"])
        }

        function test_line_discount_is_clamped_and_minus_removes_the_last() {
            scan("9102")
            scan("9102")
            const page = openCheckout()
            const line = findChild(page, "line_0")
            mouseClick(line, line.width / 3, line.height / 2, Qt.RightButton)
            const money = findChild(page, "moneyDialog")
            tryCompare(money, "opened", true)
            type("5")
            keyClick(Qt.Key_Return)
            tryCompare(money, "visible", false)
            compare(findChild(page, "line_0").line.subtitle, "Rs. 3.00 each  ·  -Rs. 5.00")
            const again = findChild(page, "line_0")
            mouseClick(again, again.width / 3, again.height / 2, Qt.RightButton)
            tryCompare(money, "opened", true)
            type("10")
            keyClick(Qt.Key_Return)
            tryCompare(money, "visible", false)
            compare(findChild(page, "line_0").line.subtitle, "Rs. 3.00 each  ·  -Rs. 6.00")
            mouseClick(findChild(page, "minus_0"))
            compare(findChild(page, "qty_0").text, "1")
            mouseClick(findChild(page, "minus_0"))
            compare(TestStore.cartLines(pos.cart), [])
            mouseClick(findChild(page, "checkoutBack"))
            settled(1)
        }

        function test_back_keeps_the_bill_and_the_tip_row_follows_the_shop_type() {
            scan("9101")
            let page = openCheckout()
            compare(findChild(page, "total_tip"), null)
            keyClick(Qt.Key_Escape)
            settled(1)
            compare(TestStore.cartLines(pos.cart), ["Cup Set × 1 @ 12300"])
            TestSupport.setShopType("restaurant")
            page = openCheckout()
            tryVerify(() => findChild(page, "total_tip") !== null)
            compare(amount(page, "tip"), "Add")
            mouseClick(findChild(page, "total_tip"))
            const money = findChild(page, "moneyDialog")
            tryCompare(money, "opened", true)
            type("10")
            keyClick(Qt.Key_Return)
            tryCompare(money, "visible", false)
            compare(amount(page, "tip"), "Rs. 10.00")
            compare(amount(page, "total"), "Rs. 133.00")
        }

        function test_the_chips_for_a_total_of_two_hundred() {
            scan("9103")
            const page = openCheckout()
            const labels = []
            for (let i = 0; findChild(page, "tender_" + i) !== null; ++i)
                labels.push(findChild(page, "tender_" + i).text)
            compare(labels, ["Exact", "500.00", "1,000.00", "5,000.00"])
            mouseClick(findChild(page, "tender_1"))
            compare(findChild(page, "cashField").text, "500.00")
            compare(amount(page, "change"), "Rs. 300.00")
        }

        function test_a_kitchen_ticket_for_table_five_and_a_receipt_printed() {
            TestPrinter.start()
            TestSupport.setShopType("restaurant")
            compare(findChild(home, "kitchenButton"), null)
            scan("9102")
            keyClick(Qt.Key_F6)
            const hold = findChild(home, "holdLabelDialog")
            tryCompare(hold, "opened", true)
            findChild(hold, "holdLabelField").text = "5"
            keyClick(Qt.Key_Return)
            tryCompare(hold, "visible", false)
            keyClick(Qt.Key_F4)
            settled(2)
            keyClick(Qt.Key_Return)
            settled(1)
            const page = openCheckout()
            compare(findChild(page, "checkoutTitle").text, "Table 5")
            verify(findChild(page, "kitchenButton").visible)
            mouseClick(findChild(page, "kitchenButton"))
            tryCompare(Notifier, "message", "Sent to printer")
            tryVerify(() => TestPrinter.jobCount() === 1)
            verify(TestPrinter.lastJobContains("Table 5"))

            mouseClick(findChild(page, "method_card"))
            mouseClick(findChild(page, "takeButton"))
            settled(3)
            const done = findChild(home, "saleDonePage")
            tryCompare(done.done, "status", "Printed")
            compare(findChild(done, "printButton").text, "Print again")
            tryVerify(() => TestPrinter.jobCount() === 2)
            verify(TestPrinter.lastJobContains(TestStore.lastSale().reference))
            keyClick(Qt.Key_Return)
            settled(1)
            compare(TestStore.heldLabels(), [])
        }

        // The drawer opens after the receipt of a cash sale, never for a card sale.
        function test_the_cash_drawer_opens_for_cash_only() {
            TestPrinter.start()
            TestPrinter.setDrawer(true)
            scan("9102")
            let page = openCheckout()
            mouseClick(findChild(page, "method_card"))
            mouseClick(findChild(page, "takeButton"))
            settled(3)
            let done = findChild(home, "saleDonePage")
            tryCompare(done.done, "status", "Printed")
            wait(200) // a pulse would follow the receipt straight away
            compare(TestPrinter.jobCount(), 1)
            verify(!TestPrinter.jobIsDrawerPulse(0))
            keyClick(Qt.Key_Return)
            settled(1)

            scan("9102")
            page = openCheckout()
            type("5")
            keyClick(Qt.Key_Return)
            settled(3)
            done = findChild(home, "saleDonePage")
            tryCompare(done.done, "status", "Printed")
            tryVerify(() => TestPrinter.jobCount() === 3)
            verify(!TestPrinter.jobIsDrawerPulse(1))
            verify(TestPrinter.jobIsDrawerPulse(2))
            TestPrinter.setDrawer(false)
        }

        // Out of paper: the receipt did not print and the screen says why, the drawer
        // opens all the same for the cash, and "Print" prints it once paper is in.
        function test_a_printer_out_of_paper_still_opens_the_drawer_and_prints_later() {
            TestPrinter.start()
            TestPrinter.setMode("paperOut")
            TestPrinter.setDrawer(true)
            scan("9102")
            openCheckout()
            type("5")
            keyClick(Qt.Key_Return)
            settled(3)
            const done = findChild(home, "saleDonePage")
            tryCompare(done.done, "status", "The printer is out of paper.")
            compare(done.done.printState, PrintOutcome.NotPrinted)
            compare(findChild(done, "doneStatus").color.toString(), IlvaraTheme.error.toString())
            compare(findChild(done, "printButton").text, "Print")
            // The receipt's connection carried no receipt; the pulse went out.
            tryVerify(() => TestPrinter.jobCount() === 2)
            verify(TestPrinter.jobIsDrawerPulse(1))

            TestPrinter.setMode("ready")
            TestPrinter.setDrawer(false)
            mouseClick(findChild(done, "printButton"))
            tryCompare(done.done, "printState", PrintOutcome.Printed)
            compare(done.done.status, "Printed")
            compare(findChild(done, "printButton").text, "Print again")
            tryVerify(() => TestPrinter.lastJobContains(TestStore.lastSale().reference))
            keyClick(Qt.Key_Return)
            settled(1)
        }
        // With the switch on, a Sinhala name prints as a picture the width of the paper; the figures stay text.
        function test_a_sinhala_name_prints_as_a_picture_with_the_switch_on() {
            TestPrinter.start()
            for (const on of [true, false]) {
                TestPrinter.setScriptsAsPictures(on)
                scan("9104")
                const page = openCheckout()
                mouseClick(findChild(page, "method_card"))
                mouseClick(findChild(page, "takeButton"))
                settled(3)
                tryCompare(findChild(home, "saleDonePage").done, "status", "Printed")
                const pictures = TestPrinter.lastJobPictures()
                verify(TestPrinter.lastJobContains("460.00"))
                verify(TestPrinter.lastJobContains("TOTAL"))
                if (on) {
                    compare(pictures.length, 1)
                    compare(pictures[0].width, 576)
                    verify(pictures[0].black > 100, "the name has ink: " + pictures[0].black)
                } else {
                    compare(pictures.length, 0)
                }
                keyClick(Qt.Key_Return)
                settled(1)
            }
        }

        // Card chosen, then one less: the card pays the new total, with no
        // change. Back to cash after that, nothing is tendered: no change
        // shows and "Take" asks about the short payment.
        function test_card_then_one_less_pays_the_new_total() {
            scan("9101")
            scan("9101")
            let page = openCheckout()
            compare(findChild(page, "takeButton").text, "Take Rs. 246.00")
            mouseClick(findChild(page, "method_card"))
            mouseClick(findChild(page, "minus_0"))
            compare(findChild(page, "takeButton").text, "Take Rs. 123.00")
            mouseClick(findChild(page, "takeButton"))
            settled(3)
            const done = findChild(home, "saleDonePage")
            compare(findChild(done, "doneTotal").text, "Rs. 123.00")
            compare(findChild(done, "doneChange").visible, false)
            const sale = TestStore.lastSale()
            compare([sale.total, sale.paid, sale.change, sale.method], [12300, 12300, 0, "card"])
            const sent = TestStore.outboxRows()
            compare(JSON.parse(sent[sent.length - 1].payload).received, 12300)
            tryVerify(() => !done.done.busy)
            keyClick(Qt.Key_Return)
            settled(1)

            scan("9101")
            scan("9101")
            page = openCheckout()
            mouseClick(findChild(page, "method_card"))
            mouseClick(findChild(page, "minus_0"))
            mouseClick(findChild(page, "method_cash"))
            compare(amount(page, "change"), null)
            mouseClick(findChild(page, "takeButton"))
            const ask = findChild(page, "shortDialog")
            tryCompare(ask, "opened", true)
            compare(ask.message, "Tendered Rs. 0.00 against Rs. 123.00. Record it anyway?")
            keyClick(Qt.Key_Escape)
            tryCompare(ask, "visible", false)
            mouseClick(findChild(page, "checkoutBack"))
            settled(1)
        }

        // A line with the keyboard: "+" and "-" change its quantity, "D" asks
        // for its discount, and the keyboard stays on the line throughout.
        function test_line_keys_change_quantity_and_discount() {
            scan("9102")
            const page = openCheckout()
            for (let i = 0; i < 12 && !findChild(page, "line_0").activeFocus; ++i)
                keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(findChild(page, "line_0").activeFocus, "Shift+Tab reaches the line")
            compare(findChild(page, "line_0").Accessible.name, "Bun, 1, 3.00")
            keyClick(Qt.Key_Plus)
            compare(findChild(page, "qty_0").text, "2")
            tryVerify(() => findChild(page, "line_0").activeFocus)
            keyClick(Qt.Key_Plus)
            tryVerify(() => findChild(page, "line_0").activeFocus)
            keyClick(Qt.Key_Minus)
            compare(findChild(page, "qty_0").text, "2")
            tryVerify(() => findChild(page, "line_0").activeFocus)
            keyClick(Qt.Key_D)
            const money = findChild(page, "moneyDialog")
            tryCompare(money, "opened", true)
            compare(money.title, "Discount on this line")
            type("1")
            keyClick(Qt.Key_Return)
            tryCompare(money, "visible", false)
            compare(findChild(page, "line_0").line.subtitle, "Rs. 3.00 each  ·  -Rs. 1.00")
            tryVerify(() => findChild(page, "line_0").activeFocus)
            keyClick(Qt.Key_Minus)
            tryVerify(() => findChild(page, "line_0").activeFocus)
            keyClick(Qt.Key_Minus)
            compare(TestStore.cartLines(pos.cart), [])
            tryVerify(() => findChild(page, "cashField").activeFocus, 1000, "the keyboard goes on to the payment")
            mouseClick(findChild(page, "checkoutBack"))
            settled(1)
        }

        // On the completed screen Enter presses the button that has the
        // keyboard; anywhere else it starts the next sale.
        function test_enter_on_a_completed_screen_button_presses_it() {
            scan("9101")
            const page = openCheckout()
            mouseClick(findChild(page, "method_card"))
            mouseClick(findChild(page, "takeButton"))
            settled(3)
            const done = findChild(home, "saleDonePage")
            tryVerify(() => !done.done.busy)
            const sms = findChild(done, "smsButton")
            sms.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(Notifier.message, "This sale has no customer phone number.")
            compare(homeStack().depth, 3)
            findChild(done, "nextSale").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            settled(1)
        }
    }
}
