import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// In Sinhala and in Tamil, every screen speaks its language: a Latin word on
// show that is neither a name from the data nor on the short list below is
// English left behind. The data's own names are Sinhala and Tamil.
Item {
    id: stage
    width: 1366
    height: 800

    Component {
        id: homeComponent
        HomePage {
            width: 1366
            height: 800
        }
    }

    TillTestCase {
        id: testCase
        name: "Languages"
        when: windowShown

        // Names and formats that read the same in every language.
        readonly property var allowed: ["PIN", "SMS", "PDF", "CSV", "Excel", "WiFi", "Wi", "Fi", "LAN", "USB", "IP",
            "VAT", "SIM", "Bluetooth", "Google", "Drive", "Windows", "Android", "Ilvara", "Rs", "KB", "MB", "B", "mm",
            "Downloads", "Documents"]

        function init() {
            TestSupport.reset()
            TestStore.clearSales()
            TestFiles.clear()
            TestCustomers.clear()
            TestStore.clearCatalogue()
            TestSupport.pinClock("2026-03-05T18:00:00")
        }
        function cleanup() {
            TestServer.start()
            TestSupport.setOnline(true)
            TestSupport.unpinClock()
            I18n.setCode("en")
        }

        // What the data names in Latin letters (the account, the server):
        // names, not words of the screen.
        function names() {
            return [Session.userName, TestServer.address].filter(n => n !== "")
        }

        // The texts of the fields the shop types into under `item`: its data,
        // not the screen's words (the receipt footer stays English, as
        // receipts do).
        function typedTexts(item, typed) {
            if (!item)
                return typed
            if (item.readOnly === false && typeof item.text === "string")
                typed.push(item.text)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                typedTexts(children[i], typed)
            return typed
        }

        // Every Latin word in the visible texts under `item`, with its text.
        function latinWords(item, found, typed) {
            if (!item || !item.visible || item.opacity === 0)
                return found
            if (typeof item.text === "string" && item.text !== "" && typed.indexOf(item.text) < 0) {
                let text = item.text
                for (const name of names())
                    text = text.split(name).join(" ")
                // Sale references ("OFF-9DFBCEEC") are names too.
                text = text.replace(/\b[A-Z]+-[0-9A-F]+\b/g, " ")
                for (const word of text.match(/[A-Za-z]+/g) || []) {
                    const entry = word + " in \"" + item.text + "\""
                    if (allowed.indexOf(word) < 0 && found.indexOf(entry) < 0)
                        found.push(entry)
                }
            }
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                latinWords(children[i], found, typed)
            return found
        }
        // Gathered over every screen, so one run names all that is left.
        property var english: []
        function expectNoEnglish(where, item) {
            verify(item, where)
            for (const entry of latinWords(item, [], typedTexts(item, [])))
                english.push(where + ": " + entry)
        }
        function back() {
            homeStack().pop()
        }

        function putData() {
            TestStore.putProduct(JSON.stringify({ id: 9401, name: "පරිප්පු", barcode: "9401", price: 46000,
                stock: 12, is_active: true }))
            TestStore.putProduct(JSON.stringify({ id: 9402, name: "தேநீர்", barcode: "9402", price: 15000,
                stock: 3, is_active: true }))
            TestCustomers.putCustomer(JSON.stringify({ id: 9401, name: "கீதா", phone: "0771234567", due: 50000 }))
            TestCustomers.putCustomer(JSON.stringify({ id: 9402, name: "නිමල්", phone: "0772345678", due: 25000 }))
            TestStore.storeSale("2026-03-05T10:15:00", "கீதா", "0771234567", "credit")
            TestStore.storeSale("2026-03-05T11:40:00", "", "", "cash")
            TestFiles.addDocument("report", "Stock on hand (CSV)", 2048, 1)
            TestFiles.addDocument("backup", "Backup · 1.2 MB", 1200000, 2)
            TestStore.holdBill("නිමල්", 25, 46000, false)
            TestStore.addWaitingRecords(2)
            TestStore.setCatalogueFetched(5)
        }

        function test_every_screen_in_the_language_data() {
            return [{ tag: "Sinhala", code: "si" }, { tag: "Tamil", code: "ta" }]
        }
        function test_every_screen_in_the_language(data) {
            english = []
            putData()
            TestSupport.setFeatures([], true)
            I18n.setCode(data.code)
            home = createTemporaryObject(homeComponent, stage)

            for (const key of ["sell", "business", "people", "files"]) {
                mouseClick(findChild(home, "tab_" + key))
                const screen = findChild(home, "screen_" + key)
                tryVerify(() => screen.item !== null)
                wait(200)
                expectNoEnglish(key, screen)
            }

            // The sell screen's own screens, and a search that matches nothing.
            mouseClick(findChild(home, "tab_sell"))
            const sell = findChild(home, "screen_sell")
            mouseClick(findChild(sell, "historyButton"))
            settled(2)
            wait(200)
            expectNoEnglish("history", findChild(home, "salesHistoryPage"))
            back()
            settled(1)
            mouseClick(findChild(sell, "heldButton"))
            settled(2)
            wait(200)
            expectNoEnglish("held bills", findChild(home, "tablesPage"))
            back()
            settled(1)

            mouseClick(findChild(home, "homeSettings"))
            settled(2)
            const settings = findChild(home, "settingsScreen")
            tryCompare(settings.settings, "loading", false)
            expectNoEnglish("settings", settings)
            const screens = [["shopDetailsRow", "shopProfileScreen"], ["printerRow", "printerPage"],
                ["smsRow", "smsScreen"], ["backupRow", "backupPage"]]
            for (const [row, screenName] of screens) {
                settings.reveal(findChild(settings, row))
                mouseClick(findChild(settings, row))
                settled(3)
                wait(300)
                expectNoEnglish(screenName, findChild(home, screenName))
                back()
                settled(2)
            }

            // The till's one warning before data can be lost, whole: its
            // title, its sentence and its buttons.
            const signOutRow = findChild(settings, "signOutRow")
            settings.reveal(signOutRow)
            mouseClick(signOutRow)
            const signOut = findChild(settings, "signOutDialog")
            tryCompare(signOut, "opened", true)
            expectNoEnglish("sign-out question", signOut.contentItem.parent)
            mouseClick(findChild(signOut.contentItem.parent, "signOutStay"))
            tryCompare(signOut, "visible", false)

            back()
            settled(1)

            // With the server stopped its errors are seen, in the language.
            TestServer.stop()
            TestSupport.setOnline(false)
            mouseClick(findChild(home, "tab_business"))
            const business = findChild(home, "screen_business")
            tryVerify(() => !business.item.business.loading, 10000)
            wait(200)
            expectNoEnglish("business, offline", business)
            expectNoEnglish("sync bar, offline", findChild(home, "syncBar"))
            compare(english, [], "English on a " + data.tag + " screen")
        }
    }
}
