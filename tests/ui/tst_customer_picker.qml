import QtQuick
import QtQuick.Controls
import QtTest
import Ilvara
import IlvaraTest

// The customer picker on a stack, opened the way checkout opens it, against
// the demo server's customers in a real database: searching, picking, going
// back, and new customers made online, queued offline, refused or abandoned.
Item {
    id: stage
    width: 800
    height: 700

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }
    Component {
        id: pickerComponent
        CustomerPickerPage {}
    }

    TillTestCase {
        id: testCase
        name: "CustomerPicker"
        when: windowShown

        readonly property string deadServer: "http://127.0.0.1:1"
        property var page: null
        // What the opening screen read from each `chosen` signal.
        property var returned: []

        function init() {
            TestSupport.reset()
            // Signs in for real and brings the server's customers here.
            TestStore.fetchCatalogue()
            returned = []
            page = stack.push(pickerComponent)
            page.chosen.connect(picker => testCase.returned
                                = testCase.returned.concat([TestCustomers.chosenCustomer(picker)]))
            tryCompare(stack, "busy", false)
            tryVerify(() => field().activeFocus, 2000, "the search field has the keyboard")
        }

        function cleanup() {
            stack.pop(null)
            tryCompare(stack, "busy", false)
        }

        function field() {
            return findChild(page, "customerSearch")
        }
        function list() {
            return findChild(page, "customerList")
        }
        function dialog() {
            return findChild(page, "newCustomerDialog")
        }
        function rowNames() {
            const names = []
            for (let i = 0; i < list().count; ++i)
                names.push(list().itemAtIndex(i).modelData.name)
            return names
        }
        // Types `text` and waits for its search.
        function search(text, expectedCount) {
            type(text)
            tryCompare(list(), "count", expectedCount, 1000)
        }
        function closed() {
            tryCompare(stack, "depth", 1)
            tryCompare(stack, "busy", false)
        }
        function openDialog(name) {
            keyClick(Qt.Key_N, Qt.ControlModifier)
            tryCompare(dialog(), "opened", true)
            compare(findChild(dialog(), "newCustomerName").text, name, "the name starts as the search text")
            verify(findChild(dialog(), "newCustomerName").field.activeFocus)
        }

        function test_three_letters_typed_quickly_search_once_after_the_third() {
            verify(list().count >= 7, "opening shows everybody")
            const searches = []
            page.picker.customersChanged.connect(() => searches.push(Date.now()))
            keyClick("n")
            wait(60)
            keyClick("i")
            wait(60)
            const third = Date.now()
            keyClick("m")
            compare(searches.length, 0, "no search while typing")
            tryVerify(() => searches.length === 1, 1000)
            // Coarse timers may fire a little early; one started at the first letter fires far earlier.
            verify(searches[0] - third >= 180, "searched " + (searches[0] - third) + " ms after the third letter")
            wait(300)
            compare(searches.length, 1, "one search for three letters")
            compare(rowNames(), ["Nimal Perera"])
        }

        function test_rows_data() {
            return [
                { tag: "a phone", query: "Nimal", badge: "N", name: "Nimal Perera", phone: "077 123 4567" },
                { tag: "no phone", query: "Dilani", badge: "D", name: "Dilani Fernando", phone: "No phone number" },
                { tag: "a letter with its vowel sign", query: "0700000001", badge: "கீ", name: "கீதா",
                  phone: "0700000001" },
                { tag: "no name", query: "0700000002", badge: "?", name: "", phone: "0700000002" },
            ]
        }
        function test_rows(data) {
            TestCustomers.putCustomer(JSON.stringify({ id: 9201, name: "கீதா", phone: "0700000001" }))
            TestCustomers.putCustomer(JSON.stringify({ id: 9202, name: "", phone: "0700000002" }))
            search(data.query, 1)
            const row = list().itemAtIndex(0)
            compare(findChild(row, "customerBadge").text, data.badge)
            compare(findChild(row, "customerName").text, data.name)
            compare(findChild(row, "customerPhone").text, data.phone)
        }

        function test_picking_returns_that_customer_data() {
            return [ { tag: "keyboard" }, { tag: "click" } ]
        }
        function test_picking_returns_that_customer(data) {
            search("Rizwan", 1)
            if (data.tag === "keyboard") {
                keyClick(Qt.Key_Down)
                verify(list().activeFocus)
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(list().itemAtIndex(0))
            }
            closed()
            compare(returned, [{ id: 3, name: "Mohamed Rizwan", phone: "0759876543", creditCents: 0,
                                 dueCents: 230000 }])
        }

        function test_going_back_returns_nothing_data() {
            return [ { tag: "Escape" }, { tag: "back button" } ]
        }
        function test_going_back_returns_nothing(data) {
            search("Rizwan", 1)
            keyClick(Qt.Key_Down)
            if (data.tag === "Escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(findChild(page, "customerPickerBack"))
            closed()
            compare(returned, [])
        }

        function test_a_new_customer_online_is_made_on_the_server_kept_here_and_returned() {
            search("Amal", 0)
            openDialog("Amal")
            type(" Gunasekara")
            keyClick(Qt.Key_Tab)
            type(" 0771234599 ")
            keyClick(Qt.Key_Return)
            closed()
            compare(returned.length, 1)
            const made = returned[0]
            verify(made.id > 7, "the server's new id")
            compare(made.name, "Amal Gunasekara")
            compare(made.phone, "0771234599")
            verify(TestCustomers.serverCustomers().some(c => c.id === made.id && c.name === made.name
                                                           && c.phone === made.phone), "the server has it")
            compare(TestCustomers.localCustomers("Amal Gunasekara"), [made])
            compare(TestStore.outboxRows(), [])
        }

        function test_a_new_customer_offline_is_queued_and_returned_with_id_0_data() {
            return [
                { tag: "trimmed", name: "  Kamal Dias ", phone: " 071 555 0101 ", kept: "Kamal Dias",
                  keptPhone: "071 555 0101", body: '{"name":"Kamal Dias","phone":"071 555 0101"}' },
                { tag: "empty phone", name: "Sunil Rao", phone: "", kept: "Sunil Rao", keptPhone: "",
                  body: '{"name":"Sunil Rao","phone":""}' },
            ]
        }
        function test_a_new_customer_offline_is_queued_and_returned_with_id_0(data) {
            TestSupport.useServer(deadServer)
            mouseClick(findChild(page, "newCustomerButton"))
            tryCompare(dialog(), "opened", true)
            findChild(dialog(), "newCustomerName").text = data.name
            findChild(dialog(), "newCustomerPhone").text = data.phone
            mouseClick(findChild(dialog(), "newCustomerAdd"))
            closed()
            compare(returned, [{ id: 0, name: data.kept, phone: data.keptPhone, creditCents: 0, dueCents: 0 }])
            compare(TestStore.outboxRows(), [{ kind: "customer", payload: data.body }])
            compare(Notifier.message, "Saved on this computer — it will be created on sync")
            compare(TestCustomers.localCustomers(data.kept), [], "not in the local table")
        }

        function test_nothing_is_made_when_cancelled_blank_or_refused_data() {
            return [
                { tag: "Cancel", name: "Ruwan Silva", how: "cancel", message: "" },
                { tag: "Escape", name: "Ruwan Silva", how: "escape", message: "" },
                { tag: "blank name", name: "   ", how: "enter", message: "" },
                { tag: "refused", name: "R".repeat(121), how: "enter",
                  message: "The name field may not be longer than 120 characters." },
            ]
        }
        function test_nothing_is_made_when_cancelled_blank_or_refused(data) {
            openDialog("")
            findChild(dialog(), "newCustomerName").text = data.name
            findChild(dialog(), "newCustomerPhone").text = "0770000000"
            if (data.how === "cancel")
                mouseClick(findChild(dialog(), "newCustomerCancel"))
            else
                keyClick(data.how === "escape" ? Qt.Key_Escape : Qt.Key_Return)
            tryCompare(dialog(), "visible", false)
            tryCompare(page.picker, "busy", false)
            compare(Notifier.message, data.message)
            compare(stack.depth, 2, "the picker stays")
            compare(returned, [])
            compare(TestStore.outboxRows(), [])
            verify(!TestCustomers.serverCustomers().some(c => c.phone === "0770000000"), "the server has none")
            tryVerify(() => field().activeFocus, 1000, "the search field has the keyboard again")
        }

        function test_title_and_names_of_the_controls() {
            compare(findChild(page, "customerPickerTitle").text, "Customer")
            TestSupport.setShopType("pharmacy")
            compare(findChild(page, "customerPickerTitle").text, "Patient")
            for (const name of ["customerPickerBack", "newCustomerButton", "customerSearch"])
                verify(findChild(page, name).Accessible.name !== "", name + " has an accessible name")
            compare(findChild(page, "newCustomerButton").ToolTip.text, "New customer (Ctrl+N)")
            compare(list().itemAtIndex(0).Accessible.name, rowNames()[0])
            openDialog("")
            compare(dialog().title, "New customer")
            compare(findChild(dialog(), "newCustomerName").field.Accessible.name, "Name")
            compare(findChild(dialog(), "newCustomerPhone").field.Accessible.name, "Phone")
            compare(findChild(dialog(), "newCustomerAdd").Accessible.name, "Add")
            compare(findChild(dialog(), "newCustomerCancel").Accessible.name, "Cancel")
            keyClick(Qt.Key_Escape)
        }
    }
}
