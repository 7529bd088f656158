import QtQuick
import QtQuick.Controls
import QtTest
import Ilvara
import IlvaraTest

// The customers tab over a real database: who owes and how much, ticks and
// calls, reminder runs against the demo server's SMS gateway (and one that
// refuses everything, and none at all) or through the messages application,
// the export and the message log. Calls and messages handed to the desktop
// are recorded, not opened.
Item {
    id: stage
    width: 900
    height: 800

    Component {
        id: pageComponent
        CemPage {
            width: 900
            height: 800
        }
    }

    SignalSpy {
        id: listSpy
        signalName: "listChanged"
    }

    TestCase {
        id: testCase
        name: "Customers"
        when: windowShown

        readonly property string deadServer: "http://127.0.0.1:9"
        property var page: null

        function init() {
            TestSupport.reset()
            TestCustomers.clear()
            TestDesktop.recordCallsAndMessages()
        }
        function cleanup() {
            tryVerify(() => !TestSupport.syncBusy(), 10000, "no delivery pass outlives the test")
            TestSupport.useServer(TestServer.address)
        }
        function cleanupTestCase() {
            TestServer.stopRefusingGateway()
            TestCustomers.clear()
        }

        function show() {
            page = createTemporaryObject(pageComponent, stage)
            tryCompare(page.debtors, "loading", false)
            tryVerify(() => list().activeFocus, 2000, "the list has the keyboard")
            listSpy.target = page.debtors
            listSpy.clear()
            return page
        }
        function list() {
            return findChild(page, "owingList")
        }
        function row(index) {
            list().positionViewAtIndex(index, ListView.Contain)
            return list().itemAtIndex(index)
        }
        function names() {
            const list = []
            for (let i = 0; i < page.debtors.count; ++i)
                list.push(row(i).name)
            return list
        }
        function indexOf(name) {
            const index = names().indexOf(name)
            verify(index >= 0, name + " is listed")
            return index
        }
        function tick(name) {
            mouseClick(findChild(row(indexOf(name)), "debtorTick"))
        }
        function ticked() {
            const list = []
            for (let i = 0; i < page.debtors.count; ++i) {
                if (findChild(row(i), "debtorTick").checked)
                    list.push(row(i).name)
            }
            return list
        }
        function remindButton() {
            return findChild(page, "remindButton")
        }
        // Presses "Remind", checks the question, sends, and waits for the run's message.
        function remind(title, text) {
            Notifier.dismiss()
            mouseClick(remindButton())
            const dialog = findChild(page, "reminderDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, title)
            compare(findChild(dialog, "reminderText").text, text)
            tryVerify(() => findChild(dialog, "reminderSend").activeFocus, 2000, "Send has the keyboard")
            keyClick(Qt.Key_Return)
            tryVerify(() => !page.debtors.sending && Notifier.message !== "", 10000, "the run ends")
            return Notifier.message
        }

        function test_nobody_owing_under_the_shop_types_word() {
            TestSupport.setShopType("restaurant")
            show()
            compare(findChild(page, "cemTitle").text, "Guest")
            compare(findChild(page, "owingCount").text, "0 customers owing")
            compare(findChild(page, "owingTotal").text, "Rs. 0.00")
            verify(findChild(page, "owingEmpty").visible)
            compare(findChild(page, "owingEmpty").text, "Nobody owes anything. Good week.")
            verify(!remindButton().visible)
        }

        // Refreshing brings the server's dues; without the server it keeps this till's copy, quietly.
        function test_refresh_brings_the_servers_dues_largest_first() {
            TestStore.fetchCatalogue() // a real sign-in
            TestCustomers.clear()
            show()
            compare(page.debtors.count, 0)
            keyClick(Qt.Key_F5)
            tryCompare(listSpy, "count", 1, 10000)
            compare(names(), ["Mohamed Rizwan", "Nimal Perera", "Chaminda Silva", "Kumari Jayasinghe"])
            compare(findChild(page, "owingCount").text, "4 customers owing")
            compare(findChild(page, "owingTotal").text, "Rs. 4,780.50")
            compare(findChild(row(1), "debtorPhone").text, "077 123 4567")
            compare(findChild(row(1), "debtorAmount").text, "Rs. 1,250.00")
            verify(!findChild(page, "owingEmpty").visible)

            TestSupport.useServer(deadServer)
            listSpy.clear()
            mouseClick(findChild(page, "cemRefresh"))
            tryCompare(listSpy, "count", 1, 10000)
            compare(page.debtors.count, 4)
            compare(Notifier.message, "")
        }

        function test_only_the_200_largest_debts_count() {
            TestCustomers.putDebtors(250) // 10.00 to 12.49
            show()
            compare(page.debtors.count, 200)
            compare(findChild(page, "owingCount").text, "200 customers owing")
            // 10.50 to 12.49: 200 × 11.495.
            compare(findChild(page, "owingTotal").text, "Rs. 2,299.00")
            compare(findChild(row(0), "debtorAmount").text, "Rs. 12.49")
            compare(findChild(row(199), "debtorAmount").text, "Rs. 10.50")
        }

        function test_who_can_be_ticked_and_called_data() {
            return [
                { tag: "a phone number", phone: "077 123 4567", subtitle: "077 123 4567", canTick: true,
                  calls: ["tel:+94771234567"] },
                { tag: "a number that cannot be dialled", phone: "12345", subtitle: "12345", canTick: true,
                  calls: [] },
                { tag: "an empty phone", phone: "", subtitle: "No phone number on file", canTick: false,
                  calls: [] },
            ]
        }
        function test_who_can_be_ticked_and_called(data) {
            TestCustomers.putCustomer(JSON.stringify({ id: 9301, name: "Sunil Bandara", phone: data.phone, due: 50000 }))
            TestCustomers.putCustomer(JSON.stringify({ id: 9302, name: "No Phone", phone: null, due: 90000 }))
            show()
            compare(names(), ["Sunil Bandara"], "nobody without a phone is listed")
            const sunil = row(0)
            compare(findChild(sunil, "debtorPhone").text, data.subtitle)
            compare(findChild(sunil, "debtorTick").enabled, data.canTick)
            compare(findChild(sunil, "debtorCall").visible, data.canTick)

            // Mouse and keyboard alike.
            mouseClick(findChild(sunil, "debtorTick"))
            compare(ticked(), data.canTick ? ["Sunil Bandara"] : [])
            compare(remindButton().visible, data.canTick)
            if (data.canTick)
                compare(remindButton().text, "Remind 1")
            keyClick(Qt.Key_Space)
            compare(ticked(), [])
            keyClick(Qt.Key_Space)
            compare(ticked(), data.canTick ? ["Sunil Bandara"] : [])

            keyClick(Qt.Key_Return)
            if (data.canTick)
                mouseClick(findChild(sunil, "debtorCall"))
            compare(TestDesktop.openedUrls(), data.canTick ? data.calls.concat(data.calls) : [])
            compare(Notifier.message, "")
        }

        function test_a_reminder_run_through_the_gateway_data() {
            return [
                { tag: "one number that cannot be texted", gateway: "demo", lang: "en",
                  title: "Send 3 reminders?",
                  text: "Each customer gets one message about what they owe.\nSent through the shop's SMS gateway.",
                  summary: "2 sent, 1 did not go through", logged: ["sent", "sent"], received: "sent", queued: 0 },
                { tag: "a gateway that refuses, in Sinhala", gateway: "refusing", lang: "si",
                  title: "මතක් කිරීම් 3 ක් යවන්නද?",
                  text: "සෑම පාරිභෝගිකයෙකුටම තම ණය ගැන එක් පණිවිඩයක් ලැබේ.\nසාප්පුවේ SMS ද්වාරය හරහා යවයි.",
                  summary: "0ක් යැවිණි, 3ක් අසාර්ථක විය", logged: ["failed", "failed"], received: "refused",
                  queued: 0 },
                { tag: "no server: queued, and that counts as sent", gateway: "none", lang: "en",
                  title: "Send 3 reminders?",
                  text: "Each customer gets one message about what they owe.\nSent through the shop's SMS gateway.",
                  summary: "2 sent, 1 did not go through", logged: ["sent", "sent"], received: "", queued: 2 },
            ]
        }
        function test_a_reminder_run_through_the_gateway(data) {
            TestStore.fetchCatalogue() // signed in to the demo server, with its customers
            TestSupport.setShopName("Green Mart")
            TestCustomers.putCustomer(JSON.stringify({ id: 9303, name: "Wrong Number", phone: "12345", due: 100000 }))
            const refusing = data.gateway === "refusing"
            if (refusing)
                TestServer.useRefusingGateway()
            else if (data.gateway === "none")
                TestSupport.useServer(deadServer)
            const before = TestServer.gatewayMessages(refusing).length
            I18n.setCode(data.lang)
            show()
            compare(names(), ["Mohamed Rizwan", "Nimal Perera", "Wrong Number", "Chaminda Silva", "Kumari Jayasinghe"])
            tick("Nimal Perera")
            tick("Wrong Number")
            tick("Mohamed Rizwan")

            compare(remind(data.title, data.text), data.summary)
            // The selection is gone, and with it the button.
            compare(ticked(), [])
            verify(!remindButton().visible)

            const log = TestCustomers.messageLog().reverse() // oldest first
            compare(log.map(m => m.status), data.logged, "the number that cannot be texted is not logged")
            compare(log.map(m => m.ref), ["customer:3", "customer:1"], "in list order")
            compare(log.map(m => m.phone), ["94759876543", "94771234567"])
            compare(log[1].body, "Dear Nimal Perera, our records show Rs. 1,250.00 is still outstanding. "
                    + "Please settle at your convenience. — Green Mart")
            const received = TestServer.gatewayMessages(refusing).slice(before)
            compare(received.map(m => m.ref), data.received === "" ? [] : ["customer:3", "customer:1"])
            compare(received.map(m => m.status), data.received === "" ? [] : [data.received, data.received])
            compare(TestStore.outboxRows().filter(r => r.kind === "sms").length, data.queued)
        }

        // Each message opens only once the one before has been handed over and logged.
        function test_the_messages_app_opens_one_message_after_another() {
            TestCustomers.setSmsChannel("device_app")
            TestSupport.setShopName("Green Mart")
            TestCustomers.putCustomer(JSON.stringify({ id: 9311, name: "Amal", phone: "0771111111", due: 30000 }))
            TestCustomers.putCustomer(JSON.stringify({ id: 9312, name: "Bimal", phone: "0772222222", due: 20000 }))
            TestCustomers.putCustomer(JSON.stringify({ id: 9313, name: "Chamal", phone: "0773333333", due: 10000 }))
            show()
            // By keyboard: Space ticks the current row, Tab reaches the button.
            for (let i = 0; i < 3; ++i) {
                compare(list().currentIndex, i)
                keyClick(Qt.Key_Space)
                keyClick(Qt.Key_Down)
            }
            compare(remindButton().text, "Remind 3")
            Notifier.dismiss()
            keyClick(Qt.Key_Tab)
            verify(remindButton().activeFocus)
            keyClick(Qt.Key_Return)
            const dialog = findChild(page, "reminderDialog")
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog, "reminderText").text,
                    "Each customer gets one message about what they owe.\nOpened in the Messages app, one at a time.")
            tryVerify(() => findChild(dialog, "reminderSend").activeFocus, 2000, "Send has the keyboard")
            keyClick(Qt.Key_Return)
            tryCompare(Notifier, "message", "3 sent", 10000)

            const opened = TestDesktop.openedUrls()
            compare(opened.map(url => url.split("?")[0]), ["sms:94771111111", "sms:94772222222", "sms:94773333333"])
            compare(TestDesktop.logRowsAtOpenings(), [0, 1, 2])
            const body = decodeURIComponent(opened[0].split("?body=")[1].replace(/\+/g, " "))
            compare(body, "Dear Amal, our records show Rs. 300.00 is still outstanding. "
                    + "Please settle at your convenience. — Green Mart")
            compare(ticked(), [])

            // The log tab shows the run, newest first, as handed to the messages application.
            tryCompare(dialog, "visible", false)
            mouseClick(findChild(page, "messagesTab"))
            const messages = findChild(page, "messagesList")
            tryCompare(messages, "count", 3)
            compare(findChild(messages.itemAtIndex(0), "messagePhone").text, "94773333333")
            compare(findChild(messages.itemAtIndex(0), "messageIcon").iconName,
                    "qrc:/Ilvara/features/cem/icons/chat.svg")
        }

        function test_the_message_log() {
            show()
            mouseClick(findChild(page, "messagesTab"))
            tryCompare(page.messageLog, "loading", false)
            verify(findChild(page, "messagesEmpty").visible)
            compare(findChild(page, "messagesEmpty").text, "No messages sent from this computer yet")

            const longBody = "Dear Nimal Perera, our records show Rs. 1,250.00 is still outstanding. ".repeat(6)
            TestCustomers.addMessage("94771234567", longBody, "gateway", "sent", "2026-03-01T14:05:09.123")
            TestCustomers.addMessage("94772222222", "Hello", "sim", "sent", "2026-03-02T08:30:00.000")
            TestCustomers.addMessage("94773333333", "Hello", "messages-app", "failed", "2026-03-03T09:15:00.000")
            TestCustomers.addMessage("94774444444", "Hello", "gateway", "failed", "2026-03-04T10:00:00.000")
            keyClick(Qt.Key_F5)
            const messages = findChild(page, "messagesList")
            tryCompare(messages, "count", 4)
            verify(!findChild(page, "messagesEmpty").visible)
            const expected = [
                { phone: "94774444444", icon: "cloud", failed: true, time: "4 Mar, 10:00" },
                { phone: "94773333333", icon: "chat", failed: true, time: "3 Mar, 09:15" },
                { phone: "94772222222", icon: "sim", failed: false, time: "2 Mar, 08:30" },
                { phone: "94771234567", icon: "cloud", failed: false, time: "1 Mar, 14:05" },
            ]
            for (let i = 0; i < expected.length; ++i) {
                const item = messages.itemAtIndex(i)
                compare(findChild(item, "messagePhone").text, expected[i].phone)
                const icon = findChild(item, "messageIcon")
                compare(icon.iconName, "qrc:/Ilvara/features/cem/icons/" + expected[i].icon + ".svg")
                verify(Qt.colorEqual(icon.color, expected[i].failed ? IlvaraTheme.error : IlvaraTheme.primary),
                       expected[i].phone)
                compare(findChild(item, "messageTime").text, expected[i].time)
            }
            const body = findChild(messages.itemAtIndex(3), "messageBody")
            compare(body.lineCount, 2)
            verify(body.truncated)
        }

        function test_the_dues_exported_as_csv() {
            TestFiles.clear()
            TestCustomers.putDebtors(3)
            show()
            Notifier.dismiss()
            mouseClick(findChild(page, "exportDues"))
            tryVerify(() => Notifier.message !== "", 10000)
            verify(Notifier.message.startsWith("Saved to "), Notifier.message)
            compare(Notifier.actionText, "Share")
            compare(TestFiles.documentTitles(), ["Customer dues (CSV)"])
        }
    }
}
