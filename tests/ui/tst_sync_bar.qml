import QtQuick
import QtTest
import Ilvara
import IlvaraTest

Item {
    id: stage
    width: 600
    height: 200

    TestCase {
        id: testCase
        name: "SyncBar"
        when: windowShown

        Component {
            id: barComponent
            SyncBar {
                width: 600
            }
        }

        function init() {
            TestSupport.reset()
            TestSupport.startSync()
        }

        function cleanup() {
            TestSupport.stopSync()
        }

        function test_states_data() {
            return [
                { tag: "online, nothing waiting", online: true, waiting: 0, visible: false, text: "", retry: false },
                { tag: "online, one waiting", online: true, waiting: 1, visible: true, text: "1 waiting to sync", retry: true },
                { tag: "offline, three waiting", online: false, waiting: 3, visible: true,
                  text: "Offline — 3 waiting to sync", retry: false },
                { tag: "offline, nothing waiting", online: false, waiting: 0, visible: true,
                  text: "Offline — sales are saved on this computer", retry: false },
            ]
        }

        function test_states(data) {
            const bar = createTemporaryObject(barComponent, stage)
            TestSupport.setOnline(data.online)
            TestStore.addStuckRecords(data.waiting)
            tryCompare(Sync, "online", data.online)
            compare(bar.visible, data.visible)
            compare(bar.height > 0, data.visible)
            compare(findChild(bar, "syncText").text, data.text)
            compare(findChild(bar, "syncRetry").visible, data.retry)
        }

        function test_texts_are_translated() {
            const bar = createTemporaryObject(barComponent, stage)
            TestStore.addStuckRecords(2)
            I18n.setCode("si")
            // One sentence with the count where Sinhala puts it.
            compare(findChild(bar, "syncText").text, "සමමුහුර්ත වීමට 2ක් රැඳී ඇත")
            compare(findChild(bar, "syncRetry").text, I18n.tr("Tap to retry"))
        }

        function test_disappears_when_the_last_record_is_gone() {
            const bar = createTemporaryObject(barComponent, stage)
            TestStore.addStuckRecords(1)
            verify(bar.visible)
            TestStore.clearOutbox()
            compare(bar.visible, false)
            compare(bar.height, 0)
        }

        function test_tapping_starts_a_delivery_pass() {
            const bar = createTemporaryObject(barComponent, stage)
            TestSupport.setOnline(false)
            TestStore.addStuckRecords(1)
            tryCompare(Sync, "online", false)
            // The network is back but nobody has said so: only a pass notices.
            TestSupport.setOnline(true, false)
            wait(50)
            compare(Sync.online, false)
            mouseClick(bar)
            tryCompare(Sync, "online", true)
            compare(findChild(bar, "syncText").text, "1 waiting to sync")
        }

        // The server no longer takes the till's token: the strip says so and
        // its tap goes to the sign-in screen; the waiting record stays.
        function test_a_refused_token_asks_for_a_new_sign_in() {
            TestSupport.setFeatures([], true) // a token the server never issued
            const bar = createTemporaryObject(barComponent, stage)
            TestStore.addWaitingRecords(1)
            Sync.drainSoon()
            tryCompare(Session, "signInNeeded", true, 10000)
            compare(findChild(bar, "syncText").text, "Your session has ended. Sign in again.")
            compare(findChild(bar, "syncRetry").text, "Sign in")
            mouseClick(bar)
            tryCompare(Session, "signedIn", false)
            compare(Sync.pending, 1)
        }
    }
}
