import QtQuick
import QtTest
import Ilvara
import IlvaraTest

// The settings screen over the home screen, the SMS settings and the shop
// details, against a real database, the demo server and a loopback printer.
Item {
    id: stage
    width: 900
    height: 700

    Component {
        id: homeComponent
        HomePage {
            width: 900
            height: 700
        }
    }
    Component {
        id: frameComponent
        IlvaraApp {
            width: 900
            height: 700
        }
    }
    Component {
        id: smsModelComponent
        SmsSettingsModel {}
    }

    TillTestCase {
        id: testCase
        name: "Settings"
        when: windowShown

        property var page: null

        function init() {
            TestSupport.reset()
            TestStore.clearSales()
        }
        function cleanup() {
            TestSupport.unpinClock()
        }

        // The settings opened from the home screen's button.
        function openSettings(root) {
            home = root || createTemporaryObject(homeComponent, stage)
            mouseClick(findChild(home, "homeSettings"))
            settled(2)
            page = findChild(home, "settingsScreen")
            tryCompare(page.settings, "loading", false)
            return page
        }
        function row(name) {
            return findChild(page, name)
        }
        // Clicks the entry `name` of the settings, scrolled into view first.
        function tapRow(name) {
            const item = row(name)
            page.reveal(item)
            mouseClick(item)
        }
        // What a sheet or dialog shows: made by a repeater or a view, it is
        // found only among the visual children of the content.
        function inPopup(popup, name) {
            return findChild(popup.contentItem, name) || findChild(popup, name)
        }
        // Opens the entry `name` of the settings and waits for the screen it pushes.
        function openEntry(name, screenName) {
            tapRow(name)
            settled(3)
            const screen = findChild(home, screenName)
            verify(screen, screenName)
            return screen
        }

        function test_sales_waiting_and_signing_out_data() {
            return [
                { tag: "three unsynced sales", count: 3, outbox: "3 sales waiting to sync",
                  warning: "3 sales have not synced yet",
                  text: "3 sales have not reached the server. They stay on this computer and will sync when somebody signs back in — but if the app is uninstalled first, they are gone." },
                { tag: "everything synced", count: 0, outbox: "Everything has synced", warning: "",
                  text: "You will need your password or PIN to sign back in." },
            ]
        }
        function test_sales_waiting_and_signing_out(data) {
            const references = TestStore.storeSales(data.count)
            TestSupport.setFeatures([], true)
            const frame = createTemporaryObject(frameComponent, stage, { needsSetup: false })
            tryVerify(() => findChild(frame, "homeSettings") !== null)
            openSettings(findChild(frame, "homePage"))

            const outbox = row("outboxRow")
            compare(outbox.title, data.outbox)
            compare(outbox.tappable, data.count > 0)
            compare(outbox.activeFocusOnTab, data.count > 0)
            const signOut = row("signOutRow")
            compare(signOut.subtitle, data.warning)
            compare(findChild(signOut, "rowSubtitle").visible, data.count > 0)

            // "Stay" changes nothing.
            const dialog = findChild(page, "signOutDialog")
            tapRow("signOutRow")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Sign out?")
            compare(inPopup(dialog, "signOutText").text, data.text)
            mouseClick(inPopup(dialog, "signOutStay"))
            tryCompare(dialog, "visible", false)
            verify(Session.signedIn)

            tapRow("signOutRow")
            tryCompare(dialog, "opened", true)
            mouseClick(inPopup(dialog, "signOutConfirm"))
            tryCompare(Session, "signedIn", false)
            tryVerify(() => findChild(frame, "signInButton") !== null, 5000, "the sign-in screen")
            tryVerify(() => findChild(frame, "homePage") === null)
            if (data.count > 0)
                compare(TestStore.lastSale().reference, references[data.count - 1], "the sales stay")
        }

        function test_catalogue_age_data() {
            return [
                { tag: "never", minutes: -1, line: "Never fetched" },
                { tag: "under a minute", minutes: 0, line: "Updated just now" },
                { tag: "59 min", minutes: 59, line: "Updated 59 min ago" },
                { tag: "60 min", minutes: 60, line: "Updated 1 h ago" },
                { tag: "23 h 59 min", minutes: 1439, line: "Updated 23 h ago" },
                { tag: "24 h", minutes: 1440, line: "Updated 1 day ago" },
                { tag: "3 days", minutes: 3 * 1440 + 600, line: "Updated 3 days ago" },
            ]
        }
        function test_catalogue_age(data) {
            TestSupport.pinClock("2026-03-03T14:05:00")
            TestStore.setCatalogueFetched(data.minutes)
            openSettings()
            compare(row("catalogueRow").subtitle, data.line)
        }

        function test_catalogue_downloaded_from_the_list() {
            TestSupport.signIn()
            TestStore.setCatalogueFetched(-1)
            openSettings()
            const catalogue = row("catalogueRow")
            compare(catalogue.subtitle, "Never fetched")
            tapRow("catalogueRow")
            tryCompare(Notifier, "message", "Catalogue updated", 10000)
            tryCompare(catalogue, "subtitle", "Updated just now")
            verify(catalogue.title !== "0 products cached", catalogue.title)
            tryCompare(catalogue, "busy", false)

            // A server that cannot be reached: its sentence, and the time stays.
            Notifier.dismiss()
            TestSupport.useServer("http://127.0.0.1:1")
            TestSupport.pinClock("2030-01-01T10:00:00")
            tapRow("catalogueRow")
            tryCompare(Notifier, "message", "No connection to the server.", 10000)
            tryCompare(catalogue, "busy", false)
            verify(catalogue.subtitle.endsWith(" days ago"), catalogue.subtitle)
        }

        // Both choices reword every screen at once, the one below included.
        function test_shop_type_and_language_reword_the_screens() {
            openSettings()
            const shopType = row("shopTypeRow")
            compare(shopType.subtitle, "Retail shop")
            compare(shopType.detail, "Simple counter sales")
            compare(findChild(home, "tab_people").text, "Customers")

            tapRow("shopTypeRow")
            const sheet = findChild(page, "shopTypeSheet")
            tryCompare(sheet, "opened", true)
            mouseClick(inPopup(sheet, "shopType_restaurant"))
            tryCompare(sheet, "visible", false)
            compare(Shop.currentId, "restaurant")
            compare(shopType.subtitle, "Restaurant")
            compare(shopType.detail, "Tables · Kitchen ticket · Delivery · Tip")
            compare(findChild(home, "tab_people").text, "Guests")

            const language = row("languageRow")
            compare(language.subtitle, "English")
            tapRow("languageRow")
            const languages = findChild(page, "languageSheet")
            tryCompare(languages, "opened", true)
            verify(inPopup(languages, "languageChoice_en").checked)
            mouseClick(inPopup(languages, "languageChoice_ta"))
            tryCompare(languages, "visible", false)
            compare(I18n.code, "ta")
            compare(language.subtitle, "தமிழ்")
            compare(shopType.title, I18n.tr("Shop type"))
            compare(shopType.detail, [I18n.tr("Tables"), I18n.tr("Kitchen ticket"), I18n.tr("Delivery"),
                                      I18n.tr("Tip")].join(" · "))
            verify(shopType.title !== "Shop type")
            compare(findChild(home, "tab_people").text, I18n.tr("Guests"))
            compare(findChild(page, "settingsTitle").text, I18n.tr("Settings"))
        }

        function test_stuck_records_tried_again() {
            TestSupport.setFeatures([], true)
            TestStore.storeSales(1)
            TestStore.addStuckRecords(2)
            openSettings()
            const sheet = findChild(page, "stuckSheet")
            tapRow("outboxRow")
            tryCompare(sheet, "opened", true)
            compare(inPopup(sheet, "stuckIntro").text,
                    "These gave up after five attempts. The reason the server gave is below each one.")
            for (const index of [0, 1]) {
                const entry = inPopup(sheet, "stuck_" + index)
                compare(findChild(entry, "stuckTitle").text, "Customer")
                compare(findChild(entry, "stuckDetail").text, "Refused")
            }
            compare(inPopup(sheet, "stuck_2"), null)
            const retry = inPopup(sheet, "retryStuck")
            compare(retry.Accessible.name, "Try them all again")
            verify(retry.activeFocus, "the button has the keyboard")
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "visible", false)

            // The server refused them again, once each: none has given up now.
            tapRow("outboxRow")
            tryCompare(sheet, "opened", true)
            compare(inPopup(sheet, "stuckIntro").text, "Everything in the queue is still being retried.")
            verify(!inPopup(sheet, "retryStuck").visible)
            compare(TestStore.outboxRows().length, 3)
        }

        // Arrows and Tab walk the list, Enter opens an entry, Escape goes back.
        function test_the_list_by_keyboard() {
            openSettings()
            verify(row("languageRow").activeFocus)
            compare(row("languageRow").Accessible.name, "Language")
            keyClick(Qt.Key_Down)
            verify(row("shopTypeRow").activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            verify(row("smsRow").activeFocus)
            compare(row("smsRow").Accessible.name, "SMS")
            keyClick(Qt.Key_Return)
            settled(3)
            compare(findChild(home, "smsTitle").text, "SMS")
            keyClick(Qt.Key_Escape)
            settled(2)

            // The outbox line is passed over while there is nothing to open.
            row("catalogueRow").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(row("backupRow").activeFocus)
            keyClick(Qt.Key_Up)
            verify(row("catalogueRow").activeFocus)
            row("backupRow").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            settled(3)
            compare(findChild(home, "backupPage").header.title, "Backup")
            keyClick(Qt.Key_Escape)
            settled(2)
            keyClick(Qt.Key_Escape)
            settled(1)
        }

        function test_a_blank_signature_keeps_the_old_one() {
            TestSupport.setShopName("Green Mart")
            openSettings()
            const sms = openEntry("smsRow", "smsScreen")
            const signature = findChild(sms, "signatureRow")
            compare(signature.subtitle, "Green Mart")
            const dialog = findChild(sms, "signatureDialog")
            const field = inPopup(dialog, "signatureField")

            mouseClick(signature)
            tryCompare(dialog, "opened", true)
            compare(field.text, "Green Mart")
            verify(field.activeFocus)
            field.text = "   "
            mouseClick(inPopup(dialog, "signatureSave"))
            tryCompare(dialog, "visible", false)
            compare(signature.subtitle, "Green Mart")
            compare(TestCustomers.smsSignature(), "Green Mart")

            mouseClick(signature)
            tryCompare(dialog, "opened", true)
            field.text = "  Green Mart, Kandy "
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            compare(signature.subtitle, "Green Mart, Kandy")
            compare(TestCustomers.smsSignature(), "Green Mart, Kandy")
        }

        function test_channel_choice_is_stored_and_shown() {
            openSettings()
            const sms = openEntry("smsRow", "smsScreen")
            const gateway = findChild(sms, "channel_gateway")
            const app = findChild(sms, "channel_device_app")
            verify(gateway.checked && !app.checked)
            compare(app.Accessible.name, "The Messages app")
            mouseClick(app)
            verify(app.checked && !gateway.checked)
            const stored = createTemporaryObject(smsModelComponent, stage)
            stored.load()
            compare(stored.channel, "device_app")
        }

        function test_test_message() {
            TestSupport.signIn()
            TestSupport.setShopName("Green Mart")
            openSettings()
            const sms = openEntry("smsRow", "smsScreen")
            const phone = findChild(sms, "testPhone")
            const send = findChild(sms, "sendTest")
            compare(send.Accessible.name, "Send test message")
            const before = TestServer.gatewayMessageTexts().length
            const logged = TestCustomers.messageLogCount()

            mouseClick(send)
            tryCompare(Notifier, "message", "That is not a phone number we can text.")
            compare(TestCustomers.messageLogCount(), logged)
            compare(TestServer.gatewayMessageTexts().length, before)

            Notifier.dismiss()
            phone.text = "077 123 4567"
            mouseClick(send)
            tryCompare(Notifier, "message", "Message sent", 5000)
            const messages = TestServer.gatewayMessageTexts()
            compare(messages.length, before + 1)
            compare(messages[messages.length - 1], "94771234567: Test message from Ilvara. — Green Mart")
            compare(TestCustomers.messageLogCount(), logged + 1)
        }

        function test_shop_details_saved_trimmed_on_the_next_receipt() {
            // A signature set on the SMS screen is replaced by the shop's name.
            const sms = createTemporaryObject(smsModelComponent, stage)
            sms.setSignature("Old sign-off")
            compare(TestCustomers.smsSignature(), "Old sign-off")
            openSettings()
            const profile = openEntry("shopDetailsRow", "shopProfileScreen")
            tryCompare(profile.profile, "loaded", true)
            const field = (name) => findChild(profile, name)
            // A new till: the business name and the usual footer.
            compare(field("shopNameField").text, "Ilvara")
            compare(field("shopFooterField").text, "Thank you — please come again")
            verify(field("shopNameField").field.activeFocus)
            compare(field("shopTaxField").field.Accessible.name, "VAT / tax number")

            field("shopNameField").text = "  Green Mart  "
            field("shopAddressField").text = " 12 Temple Road,\nKandy "
            field("shopPhoneField").text = " 081 222 3344"
            field("shopTaxField").text = "VAT-778899 "
            field("shopFooterField").text = "  Come again soon "
            mouseClick(field("shopProfileSave"))
            compare(Notifier.message, "Saved")
            settled(2)
            compare(TestCustomers.smsSignature(), "Green Mart")

            const again = openEntry("shopDetailsRow", "shopProfileScreen")
            compare(findChild(again, "shopNameField").text, "Green Mart")
            compare(findChild(again, "shopAddressField").text, "12 Temple Road,\nKandy")
            compare(findChild(again, "shopFooterField").text, "Come again soon")

            TestPrinter.start()
            TestStore.storeSale("2026-03-03T14:05:00", "", "", "cash")
            compare(TestPrinter.printLastSale(), "")
            tryVerify(() => TestPrinter.jobCount() === 1)
            for (const text of ["Green Mart", "12 Temple Road,", "081 222 3344", "VAT-778899", "Come again soon"])
                verify(TestPrinter.lastJobContains(text), text)
        }

        // Going back without saving keeps what was stored.
        function test_shop_details_dropped_without_save() {
            TestSupport.setShopName("Green Mart")
            openSettings()
            const profile = openEntry("shopDetailsRow", "shopProfileScreen")
            findChild(profile, "shopNameField").text = "Something else"
            keyClick(Qt.Key_Escape)
            settled(2)
            compare(TestCustomers.smsSignature(), "Green Mart")
            const again = openEntry("shopDetailsRow", "shopProfileScreen")
            compare(findChild(again, "shopNameField").text, "Green Mart")
        }
    }
}
