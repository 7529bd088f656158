import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// The sell screen against the demo server's catalogue in a real database:
// searching, scanning, categories, product entry, holding and held bills.
Item {
    id: stage
    width: 1100
    height: 760

    TillTestCase {
        id: testCase
        name: "Selling"
        when: windowShown

        Component {
            id: homeComponent
            HomePage {
                width: 1100
                height: 760
            }
        }
        SignalSpy {
            id: loads
            signalName: "loadingChanged"
        }

        property var model: null

        function initTestCase() {
            TestSupport.reset()
            TestStore.fetchCatalogue()
        }

        function init() {
            TestSupport.reset()
            TestStore.clearHeld()
            TestSupport.pinClock("2026-12-15T12:00:00")
            TestSupport.setFeatures([], true)
            home = createTemporaryObject(homeComponent, stage)
            model = findChild(home, "posPage").pos
            loads.target = model
            loads.clear()
            tryVerify(() => field().activeFocus, 2000, "the search field has the keyboard")
        }

        function cleanup() {
            TestSupport.unpinClock()
            TestSupport.stopSync()
        }

        function field() {
            return findChild(home, "searchField")
        }
        function grid() {
            return findChild(home, "productGrid")
        }
        function lines() {
            return TestStore.cartLines(model.cart)
        }
        function names() {
            const list = []
            for (let i = 0; i < grid().count; ++i)
                list.push(findChild(grid(), "product_" + i).name)
            return list
        }
        function variantRow(index) {
            return findChild(home, "variantList").itemAtIndex(index)
        }

        function test_typing_searches_once_after_the_pause() {
            const all = grid().count
            verify(all > 30, "the demo catalogue is on the grid")
            type("rice")
            compare(loads.count, 0, "no load while typing")
            tryCompare(loads, "count", 2, 1000)
            wait(300)
            compare(loads.count, 2, "one load for four letters")
            compare(names(), ["Keeri Samba Rice 5 kg", "Red Raw Rice 5 kg", "Samba Rice 5 kg"])
            verify(findChild(home, "searchClear").visible)
            mouseClick(findChild(home, "searchClear"))
            compare(field().text, "")
            compare(grid().count, all)
        }

        function test_a_scan_adds_refocuses_and_a_second_scan_adds_again() {
            type("papaya")
            tryCompare(grid(), "count", 1, 1000)
            field().selectAll()
            keyClick(Qt.Key_Delete)
            scan("4791030000013")
            compare(lines(), ["Ceylon BOPF Tea 400 g × 1 @ 115000"])
            compare(field().text, "")
            verify(field().activeFocus)
            verify(grid().count > 30, "the full list is back")
            scan("4791030000013")
            compare(lines(), ["Ceylon BOPF Tea 400 g × 2 @ 115000"])
            compare(findChild(home, "cartItems").text, "1 item")
            compare(findChild(home, "cartTotal").text, "Rs. 2,300.00")
        }

        function test_a_catalogue_download_shows_without_a_tap() {
            // With products on the computer the empty panel is never made, not even for a moment.
            compare(findChild(home, "emptyCatalogue").item, null)
            type("arriving")
            // The catalogue is there: the search just matches nothing.
            tryVerify(() => findChild(home, "noMatch").visible, 1000)
            verify(!findChild(home, "emptyCatalogue").visible)
            TestStore.putProduct(JSON.stringify({ id: 9004, name: "Arriving Later", barcode: "9004",
                price: 100, stock: 1, is_active: true }))
            TestStore.fetchCatalogue()
            tryVerify(() => findChild(grid(), "product_0") !== null)
            compare(names(), ["Arriving Later"])
        }

        // A first download tells how far it has come where the grid will be,
        // instead of the empty panel's "no products yet".
        function test_the_first_download_shows_how_far_it_has_come() {
            TestStore.clearCatalogue()
            model.load()
            tryVerify(() => findChild(home, "emptyCatalogue").visible)
            // The panel's one button is named after its text, as every till button is.
            compare(findChild(home, "fetchProducts").Accessible.name, "Fetch products")
            const progress = findChild(home, "downloadProgress")
            const seen = []
            const record = () => seen.push(progress.text)
            progress.textChanged.connect(record)
            TestStore.fetchCatalogue()
            progress.textChanged.disconnect(record)
            compare(seen[0], "Fetching the catalogue…")
            verify(/^Fetching the catalogue… \d+ products so far$/.test(seen[1]), seen[1])
            compare(seen[seen.length - 1], "")
            tryVerify(() => findChild(grid(), "product_0") !== null)
            verify(!progress.visible)
            verify(!findChild(home, "emptyCatalogue").visible)
        }

        function test_an_unknown_scan_keeps_its_text_for_the_search() {
            scan("4799999999999")
            compare(lines(), [])
            compare(field().text, "4799999999999")
            // The catalogue is there: the search just matches nothing.
            tryVerify(() => findChild(home, "noMatch").visible, 1000)
            verify(!findChild(home, "emptyCatalogue").visible)
        }

        function test_a_sku_is_found_like_a_barcode() {
            model.setSearchText("RG-SAMBA-5")
            field().forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(lines(), ["Samba Rice 5 kg × 1 @ 145000"])
            compare(field().text, "")
        }

        function test_a_category_and_a_search_together() {
            const chips = findChild(home, "categoryChips")
            verify(chips.visible)
            let vegetables = -1
            for (let i = 0; i < model.categories.length; ++i)
                if (model.categories[i].name === "Vegetables")
                    vegetables = i
            verify(vegetables > 0)
            // The chips are made as the row is laid out for the next frame.
            tryVerify(() => findChild(chips, "chip_" + vegetables) !== null)
            mouseClick(findChild(chips, "chip_" + vegetables))
            verify(model.categories[vegetables].selected)
            type("onion")
            tryCompare(grid(), "count", 2, 1000)
            compare(names(), ["Big Onion", "Red Onion"])
            type("x")
            // The catalogue is there: the search just matches nothing.
            tryVerify(() => findChild(home, "noMatch").visible, 1000)
            verify(!findChild(home, "emptyCatalogue").visible)
            mouseClick(findChild(chips, "chip_0"))
            verify(model.categories[0].selected)
        }

        function test_the_keyboard_alone_adds_from_the_grid() {
            type("tea")
            tryVerify(() => grid().count === 2, 1000)
            keyClick(Qt.Key_Down)
            verify(grid().activeFocus)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Return)
            compare(lines(), ["Green Tea 20 bags × 1 @ 52000"])
            verify(field().activeFocus, "back in the search field after the add")
            // A scanner typing while the grid has the keyboard still reaches the field.
            keyClick(Qt.Key_Down)
            verify(grid().activeFocus)
            scan("4791030000020")
            compare(lines(), ["Green Tea 20 bags × 2 @ 52000"])
        }

        function holdWithKeyboard(expected) {
            keyClick(Qt.Key_F6)
            const dialog = findChild(home, "holdLabelDialog")
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog, "holdLabelField").text, expected)
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
        }

        function test_holding_in_a_shop_with_tables_suggests_the_first_free_table() {
            TestSupport.setShopType("restaurant")
            TestStore.holdBill("1", 5, 1000, false)
            TestStore.holdBill("2", 5, 1000, false)
            TestStore.holdBill("4", 5, 1000, false)
            model.load()
            compare(findChild(home, "heldBadge").visible, true)
            scan("4791030000013")
            holdWithKeyboard("3")
            compare(Notifier.message, "Held against table 3")
            compare(TestStore.heldLabels().sort(), ["1", "2", "3", "4"])
            compare(findChild(home, "cartBar").visible, false)
            compare(model.heldCount, 4)
            verify(field().activeFocus)
        }

        function test_holding_without_tables_asks_for_a_name_and_blank_holds_nothing() {
            scan("4791030000013")
            keyClick(Qt.Key_F6)
            const dialog = findChild(home, "holdLabelDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Hold this bill as")
            compare(findChild(dialog, "holdLabelField").label, "Name or reference")
            compare(findChild(dialog, "holdLabelField").text, "")
            type("   ")
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            compare(TestStore.heldLabels(), [])
            compare(lines().length, 1)
            keyClick(Qt.Key_F6)
            tryCompare(dialog, "opened", true)
            type("Nimal")
            keyClick(Qt.Key_Return)
            compare(Notifier.message, "Held as Nimal")
            compare(TestStore.heldLabels(), ["Nimal"])
        }

        // Waits for the screens to stop moving.
        function openTables() {
            keyClick(Qt.Key_F4)
            settled(2)
            const page = findChild(home, "tablesPage")
            tryCompare(page, "visible", true)
            return page
        }

        function test_a_bill_opened_from_a_table_holds_under_its_own_label() {
            TestSupport.setShopType("restaurant")
            TestStore.holdBill("3", 30, 145000, false)
            model.load()
            const page = openTables()
            mouseClick(findChild(page, "order_0"))
            settled(1)
            compare(findChild(home, "posTitle").text, "Table 3")
            compare(lines(), ["Samba Rice 5 kg × 1 @ 145000"])
            scan("4791030000013")
            holdWithKeyboard("3")
            compare(TestStore.heldLabels(), ["3"])
            compare(model.heldCount, 1)
        }

        function test_opening_a_held_bill_over_a_bill_in_progress_asks_first() {
            TestStore.holdBill("Kamal", 2, 145000, false)
            scan("4791030000013")
            let page = openTables()
            keyClick(Qt.Key_Return)
            const ask = findChild(home, "replaceDialog")
            tryCompare(ask, "opened", true)
            compare(ask.message, "Opening Kamal will replace what is on the screen now.")
            settled(1)
            mouseClick(findChild(ask, "replaceCancel"))
            tryCompare(ask, "visible", false)
            compare(lines(), ["Ceylon BOPF Tea 400 g × 1 @ 115000"])
            compare(findChild(home, "posTitle").text, "Sell")

            page = openTables()
            keyClick(Qt.Key_Return)
            tryCompare(ask, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(ask, "visible", false)
            compare(lines(), ["Samba Rice 5 kg × 1 @ 145000"])
            compare(findChild(home, "posTitle").text, "Kamal")
        }

        function test_checkout_back_keeps_the_bill_and_a_completed_sale_releases_its_table() {
            TestSupport.setShopType("restaurant")
            TestStore.holdBill("5", 2, 145000, false)
            TestStore.holdBill("6", 2, 1000, false)
            model.load()
            const page = openTables()
            mouseClick(findChild(page, "order_0"))
            settled(1)
            keyClick(Qt.Key_F12)
            settled(2)
            mouseClick(findChild(home, "checkoutBack"))
            settled(1)
            compare(lines(), ["Samba Rice 5 kg × 1 @ 145000"])

            keyClick(Qt.Key_F12)
            settled(2)
            const checkout = findChild(home, "checkoutPage")
            mouseClick(findChild(checkout, "method_card"))
            mouseClick(findChild(checkout, "takeButton"))
            settled(3)
            // The table is free as soon as the sale is stored, not when this screen closes.
            compare(TestStore.heldLabels(), ["6"])
            tryVerify(() => !findChild(home, "saleDonePage").done.busy)
            keyClick(Qt.Key_Return)
            settled(1)
            compare(model.heldCount, 1)
            compare(lines(), [])
            compare(findChild(home, "posTitle").text, "Sell")
        }

        // Table 5 already holds a bill: holding there asks, showing its total,
        // and nothing is replaced unless the cashier says so.
        function test_holding_under_a_taken_table_asks_first() {
            TestSupport.setShopType("restaurant")
            TestStore.holdBill("5", 10, 145000, false)
            model.load()
            // Each question is made when it is first asked.
            const dialog = () => findChild(home, "holdLabelDialog")
            const ask = () => findChild(home, "holdTakenDialog")
            const holdAt = (label) => {
                keyClick(Qt.Key_F6)
                tryCompare(dialog(), "opened", true)
                type(label)
                keyClick(Qt.Key_Return)
                tryCompare(ask(), "opened", true)
            }

            scan("4791030000013")
            holdAt("5")
            compare(findChild(ask(), "holdTakenText").text, "Table 5 already has a bill of Rs. 1,450.00 on hold.")
            compare(TestStore.heldLabels(), ["5"])
            keyClick(Qt.Key_Escape) // nothing happens: the bill stays on the screen
            tryCompare(ask(), "visible", false)
            compare(TestStore.heldLabels(), ["5"])
            compare(lines(), ["Ceylon BOPF Tea 400 g × 1 @ 115000"])

            holdAt("5")
            verify(findChild(ask(), "holdKeepBoth").activeFocus)
            keyClick(Qt.Key_Return) // keep both: the next free table is offered
            tryCompare(dialog(), "opened", true)
            compare(findChild(dialog(), "holdLabelField").text, "1")
            keyClick(Qt.Key_Return)
            tryCompare(dialog(), "visible", false)
            compare(TestStore.heldLabels().sort(), ["1", "5"])
            compare(Notifier.message, "Held against table 1")

            scan("4791030000013")
            holdAt("5")
            mouseClick(findChild(ask(), "holdAddTo"))
            tryCompare(ask(), "visible", false)
            compare(TestStore.heldLabels().sort(), ["1", "5"])
            compare(lines(), [])
            const page = openTables()
            const tile = findChild(page, "order_0") // the oldest: still opened at 11:50
            compare(tile.order.label, "5")
            compare(tile.order.total, "Rs. 2,600.00")
            keyClick(Qt.Key_Escape)
            settled(1)
        }

        // Names that look like markup are drawn as the characters they are,
        // and a picture address in one is never fetched.
        function test_names_from_data_are_plain_text() {
            const address = TestServer.serveCanned(200, "")
            const before = TestServer.cannedRequests().length
            const name = '<b>x</b><img src="' + address + '/pic.png">'
            TestStore.putProduct(JSON.stringify({ id: 9301, name: name, barcode: "9301", price: 500,
                stock: 10, is_active: true }))
            model.load()
            scan("9301")
            compare(lines(), [name + " × 1 @ 500"])
            keyClick(Qt.Key_F6)
            const dialog = findChild(home, "holdLabelDialog")
            tryCompare(dialog, "opened", true)
            type("<i>Nimal</i>")
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            const page = openTables()
            const label = findChild(findChild(page, "order_0"), "orderLabel")
            compare(label.text, "<i>Nimal</i>")
            verify(label.implicitWidth > label.font.pixelSize * 5, "the tags are drawn too")
            keyClick(Qt.Key_Return)
            settled(1)
            keyClick(Qt.Key_F12)
            settled(2)
            const lineName = findChild(findChild(home, "checkoutPage"), "lineName")
            verify(lineName.implicitWidth > 200)
            wait(300)
            compare(TestServer.cannedRequests().length, before)
            keyClick(Qt.Key_Escape)
            settled(1)
        }

        // The strip's "Sign in" ends the sell screen: with a bill on it, it
        // asks first and then holds the bill; losing the selling features
        // holds it at once. Either way the snack-bar says where it went.
        function test_signing_in_again_or_losing_selling_holds_the_bill() {
            TestSupport.startSync()
            scan("4791030000013")
            TestStore.addWaitingRecords(1)
            Sync.drainSoon()
            tryCompare(Session, "signInNeeded", true, 10000)
            const bar = findChild(home, "syncBar")
            mouseClick(bar)
            const ask = findChild(home, "signInHoldDialog")
            tryCompare(ask, "opened", true)
            compare(ask.message, "The bill on the Sell screen will be held as Signed out 12:00.")
            keyClick(Qt.Key_Escape)
            tryCompare(ask, "visible", false)
            verify(Session.signedIn)
            compare(lines().length, 1)
            mouseClick(bar)
            tryCompare(ask, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(Session, "signedIn", false)
            compare(TestStore.heldLabels(), ["Signed out 12:00"])
            compare(Notifier.message, "The bill in progress was held as Signed out 12:00 when signing out.")
            compare(lines(), [])
            TestSupport.stopSync()

            TestSupport.setFeatures([], true)
            model.submitSearch("4791030000013")
            compare(lines().length, 1)
            TestSupport.setFeatures(["crm_basic"], true)
            compare(TestStore.heldLabels().sort(), ["Selling turned off 12:00", "Signed out 12:00"])
            compare(Notifier.message,
                "Selling was turned off for this account. The bill in progress was held as Selling turned off 12:00.")
        }

        function test_tables_show_age_colour_kitchen_mark_and_sum() {
            TestSupport.setShopType("restaurant")
            TestStore.holdBill("A", 125, 1000, true)
            TestStore.holdBill("B", 20, 2500, false)
            TestStore.holdBill("C", 19, 0, false)
            const page = openTables()
            const tiles = [0, 1, 2].map(i => findChild(page, "order_" + i))
            compare(tiles.map(t => t.order.label), ["A", "B", "C"])
            compare(tiles.map(t => t.order.age), ["2 h 5 min", "20 min", "19 min"])
            compare(tiles.map(t => t.order.level), [2, 1, 0])
            compare(tiles[0].fill, IlvaraTheme.errorContainer)
            compare(tiles[1].fill, IlvaraTheme.tertiaryContainer)
            compare(tiles[2].fill, IlvaraTheme.secondaryContainer)
            compare(findChild(tiles[0], "kitchenMark").visible, true)
            compare(findChild(tiles[1], "kitchenMark").visible, false)
            compare(findChild(page, "tablesFooter").text, "3 open  ·  Rs. 35.00")
            compare(findChild(page, "tablesTitle").text, "Tables")

            // Ages are those of the last load, until a refresh.
            TestSupport.advanceClock(41)
            compare(tiles[2].order.age, "19 min")
            mouseClick(findChild(page, "tablesRefresh"))
            compare(findChild(page, "order_2").order.age, "1 h 0 min")
            compare(findChild(page, "order_2").order.level, 2)
        }

        function test_tables_screen_empty_and_failing_then_retried() {
            let page = openTables()
            compare(findChild(page, "tablesEmpty").visible, true)
            compare(findChild(page, "tablesTitle").text, "Held bills")
            keyClick(Qt.Key_Escape)
            settled(1)

            TestStore.breakHeldBills(true)
            page = openTables()
            tryCompare(findChild(page, "tablesFailure"), "visible", true)
            compare(findChild(page, "tablesEmpty").visible, false)
            TestStore.breakHeldBills(false)
            TestStore.holdBill("Nimal", 1, 500, false)
            mouseClick(findChild(page, "tablesRetry"))
            compare(findChild(page, "tablesFailure").visible, false)
            // The grid lays out the tile it was told of in its next frame.
            waitForItemPolished(findChild(page, "ordersGrid"))
            compare(findChild(page, "order_0").order.label, "Nimal")
            compare(findChild(page, "tablesFooter").text, "1 on hold  ·  Rs. 5.00")
        }

        function test_variants_by_label_by_position_and_out_of_stock() {
            scan("4791100000023") // School Shirt: Size 12, 14, 16
            const sheet = findChild(home, "variantSheet")
            tryCompare(sheet, "opened", true)
            compare(variantRow(1).modelData.title, "Size 14")
            compare(variantRow(1).modelData.subtitle, "12 in stock")
            mouseClick(variantRow(1))
            tryCompare(sheet, "visible", false)
            scan("4791100000023")
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "visible", false)
            compare(lines(), ["School Shirt — Size 14 × 1 @ 155000", "School Shirt — Size 14 × 1 @ 155000"])
            verify(field().activeFocus)

            scan("4791100000016") // Cotton Sarong: Maroon is out of stock
            tryCompare(sheet, "opened", true)
            compare(variantRow(2).modelData.subtitle, "Out of stock")
            compare(variantRow(2).enabled, false)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(lines().length, 2, "dismissing adds nothing")

            TestStore.putProduct(JSON.stringify({ id: 9001, name: "Plain Cup", sku: "CUP-1", barcode: "9001",
                price: 500, stock: 10, is_active: true,
                variants: [{ id: 1, price: 500 }, { id: 2, price: 700 }] }))
            for (let i = 0; i < 2; ++i) {
                scan("9001")
                tryCompare(sheet, "opened", true)
                compare(variantRow(0).modelData.title, "#1")
                mouseClick(variantRow(0))
                tryCompare(sheet, "visible", false)
            }
            compare(lines().slice(2), ["Plain Cup × 2 @ 500"])
        }

        function test_variant_data_of_the_wrong_kind_adds_nothing() {
            TestStore.putProduct(JSON.stringify({ id: 9002, name: "Broken Cup", barcode: "9002",
                price: 500, stock: 10, is_active: true,
                variants: [{ id: "one", label: "Red", price: 500 }] }))
            scan("9002")
            const sheet = findChild(home, "variantSheet")
            tryCompare(sheet, "opened", true)
            mouseClick(variantRow(0))
            tryCompare(sheet, "visible", false)
            compare(lines(), [])
            compare(Notifier.message, "The options of Broken Cup in the catalogue cannot be read. Fetch products again.")
        }

        function test_weighed_quantities_merge() {
            TestSupport.setShopType("grocery")
            TestStore.putProduct(JSON.stringify({ id: 9003, name: "Loose Sugar", barcode: "9003",
                price: 1000, stock: 50, unit: "kg", is_active: true }))
            model.load()
            scan("9003")
            const dialog = findChild(home, "weightDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Loose Sugar")
            compare(findChild(dialog, "weightAmount").text, "Rs. 10.00 × 0.0  =  Rs. 0.00")
            verify(!findChild(dialog, "weightAdd").enabled)
            type("0.75")
            compare(findChild(dialog, "weightAmount").text, "Rs. 10.00 × 0.75  =  Rs. 7.50")
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            scan("9003")
            tryCompare(dialog, "opened", true)
            type("1")
            compare(findChild(dialog, "weightAmount").text, "Rs. 10.00 × 1.0  =  Rs. 10.00")
            keyClick(Qt.Key_Backspace)
            type("0.25")
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            compare(lines(), ["Loose Sugar × 1 @ 1000"])
            // The tile says what the price is for.
            type("loose")
            tryCompare(grid(), "count", 1, 1000)
            compare(findChild(grid(), "product_0").price, "Rs. 10.00 / kg")
            // Escape is a cancel.
            field().selectAll()
            keyClick(Qt.Key_Delete)
            scan("9003")
            tryCompare(dialog, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(lines(), ["Loose Sugar × 1 @ 1000"])
        }

        function test_serial_numbers_add_skip_and_cancel() {
            TestSupport.setShopType("mobile")
            scan("4791030000013")
            const dialog = findChild(home, "serialDialog") // made when first asked
            tryCompare(dialog, "opened", true)
            type("SN-1 ")
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            scan("4791030000013")
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog, "serialSkip"))
            tryCompare(dialog, "visible", false)
            scan("4791030000013")
            tryCompare(dialog, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(lines(), ["Ceylon BOPF Tea 400 g [SN-1] × 1 @ 115000", "Ceylon BOPF Tea 400 g × 1 @ 115000"])

            // A variant and a serial: the label comes first.
            scan("4791100000023")
            const sheet = findChild(home, "variantSheet")
            tryCompare(sheet, "opened", true)
            mouseClick(variantRow(0))
            tryCompare(dialog, "opened", true)
            type("X9")
            mouseClick(findChild(dialog, "serialAdd"))
            tryCompare(dialog, "visible", false)
            compare(lines()[2], "School Shirt — Size 12 [X9] × 1 @ 145000")
        }

        function test_every_control_has_a_name() {
            scan("4791030000013")
            for (const name of ["heldButton", "refreshButton", "historyButton", "posSettings", "holdButton",
                                "checkoutButton", "searchField", "product_0", "chip_0"]) {
                const control = findChild(home, name)
                verify(control, name)
                verify(control.Accessible.name !== "", name + " has an accessible name")
            }
            compare(findChild(home, "heldButton").Accessible.name, "Held bills")
            compare(findChild(home, "product_0").Accessible.name, findChild(home, "product_0").name)
        }
    }
}
