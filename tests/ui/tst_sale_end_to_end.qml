import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// A day at the till through the screens alone: sign in, sell with the server
// there and with it gone, and every sale reaches the server exactly once.
Item {
    id: stage
    width: 1100
    height: 760

    TillTestCase {
        id: testCase
        name: "SaleEndToEnd"
        when: windowShown

        Component {
            id: gateComponent
            Gate {
                width: 1100
                height: 760
            }
        }

        property var gate: null
        // Once signed in, the home screen shows inside the gate.
        home: gate

        function cleanup() {
            TestServer.start()
            TestSupport.signOut()
        }

        // The demo shop sells by weight: each product asks for one, answered with 1.
        function scanWeighed(code) {
            scan(code)
            const weight = findChild(gate, "weightDialog")
            tryCompare(weight, "opened", true)
            type("1")
            keyClick(Qt.Key_Return)
            tryCompare(weight, "visible", false)
        }

        function test_cash_online_then_card_offline_each_delivered_once() {
            TestSupport.reset()
            TestSupport.signOut()
            TestPrinter.start()
            const salesBefore = TestServer.saleCount()
            gate = createTemporaryObject(gateComponent, stage)

            findChild(gate, "emailInput").forceActiveFocus()
            type(TestServer.ownerEmail)
            findChild(gate, "passwordInput").forceActiveFocus()
            type(TestServer.ownerPassword)
            keyClick(Qt.Key_Return)
            tryCompare(Session, "signedIn", true, 15000)
            tryVerify(() => findChild(gate, "searchField") !== null && findChild(gate, "searchField").activeFocus, 5000)
            // Signing in fetches the catalogue; its first product shows on the grid.
            tryVerify(() => findChild(gate, "product_0") !== null, 15000)

            // Rice 1,450.00 and chilli powder 260.00, paid with the exact chip.
            scanWeighed("4791010000011")
            scanWeighed("4791020000017")
            compare(TestStore.cartLines(findChild(gate, "posPage").pos.cart),
                ["Samba Rice 5 kg × 1 @ 145000", "Chilli Powder 100 g × 1 @ 26000"])
            let page = openCheckout()
            compare(findChild(page, "takeButton").text, "Take Rs. 1,710.00")
            mouseClick(findChild(page, "tender_0"))
            findChild(page, "cashField").forceActiveFocus()
            keyClick(Qt.Key_Return)
            settled(3)
            let done = findChild(gate, "saleDonePage")
            const cash = TestStore.lastSale()
            compare([cash.total, cash.paid, cash.change, cash.method], [171000, 171000, 0, "cash"])
            const reference = findChild(done, "doneReference").text
            tryCompare(done.done, "status", "Printed", 10000)
            compare(TestPrinter.jobCount(), 1)
            compare(TestPrinter.lastJobBarcode(), reference)
            tryVerify(() => TestServer.saleCount([cash.uuid]) === 1, 15000)
            keyClick(Qt.Key_Return)
            settled(1)

            // The server goes away; a card sale is stored and waits.
            TestServer.stop()
            scanWeighed("4791020000017")
            page = openCheckout()
            mouseClick(findChild(page, "method_card"))
            mouseClick(findChild(page, "takeButton"))
            settled(3)
            done = findChild(gate, "saleDonePage")
            const card = TestStore.lastSale()
            compare([card.total, card.method], [26000, "card"])
            verify(findChild(done, "donePending").visible)
            keyClick(Qt.Key_Return)
            settled(1)
            const strip = findChild(gate, "syncBar")
            tryVerify(() => strip.visible && findChild(strip, "syncText").text.indexOf("1 waiting to sync") >= 0, 15000)

            // It comes back; a tap on the strip delivers the waiting sale.
            TestServer.start()
            mouseClick(strip)
            tryVerify(() => !strip.visible, 15000)
            compare(TestServer.saleCount([cash.uuid, card.uuid]), 2)
            compare(TestServer.saleCount(), salesBefore + 2)
        }
    }
}
