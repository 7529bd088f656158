import QtQuick
import QtTest
import Ilvara
import IlvaraTest

Item {
    id: stage
    width: 800
    height: 760

    TillTestCase {
        id: testCase
        name: "Login"
        when: windowShown

        Component {
            id: gateComponent
            Gate {
                width: 800
                height: 760
            }
        }

        function init() {
            TestSupport.reset()
        }

        function cleanup() {
            TestSupport.signOut()
        }

        function test_sign_in_uses_the_typed_server_and_switches_to_home() {
            useUnreachableServer()
            const gate = createTemporaryObject(gateComponent, stage)
            mouseClick(findChild(gate, "serverButton"))
            typeInto(findChild(gate, "serverInput"), TestServer.address)
            mouseClick(findChild(gate, "serverButton"))
            verify(!findChild(gate, "serverField").visible)
            typeInto(findChild(gate, "emailInput"), TestServer.ownerEmail)
            typeInto(findChild(gate, "passwordInput"), TestServer.ownerPassword)
            keyClick(Qt.Key_Return)
            tryCompare(Session, "signedIn", true, 15000)
            tryVerify(() => findChild(gate, "homeStack") !== null)
            verify(!findChild(gate, "signInButton"))
        }

        // Points the stored server at a closed port, so only the typed one can work.
        function useUnreachableServer() {
            TestSupport.useServer("http://127.0.0.1:9")
        }

        function test_wrong_password_shows_the_servers_message_and_keeps_the_fields() {
            const gate = createTemporaryObject(gateComponent, stage)
            typeInto(findChild(gate, "emailInput"), TestServer.ownerEmail)
            typeInto(findChild(gate, "passwordInput"), "wrong-horse")
            mouseClick(findChild(gate, "signInButton"))
            tryVerify(() => findChild(gate, "errorBox").visible, 15000)
            compare(findChild(gate, "errorText").text, "These sign-in details do not match our records.")
            compare(findChild(gate, "emailInput").text, TestServer.ownerEmail)
            compare(findChild(gate, "passwordInput").text, "wrong-horse")
            tryVerify(() => findChild(gate, "signInButton").enabled)
            verify(!Session.signedIn)

            // Into PIN mode and back: both still there.
            mouseClick(findChild(gate, "modeButton"))
            mouseClick(findChild(gate, "modeButton"))
            compare(findChild(gate, "emailInput").text, TestServer.ownerEmail)
            compare(findChild(gate, "passwordInput").text, "wrong-horse")
        }

        function test_pin_takes_six_digits_and_a_wrong_one_stays_for_correction() {
            const gate = createTemporaryObject(gateComponent, stage)
            mouseClick(findChild(gate, "modeButton"))
            const pin = findChild(gate, "pinInput")
            tryVerify(() => pin.activeFocus)
            for (const digit of "12345678")
                keyClick(digit)
            compare(pin.text, "123456")
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(gate, "errorBox").visible, 15000)
            compare(findChild(gate, "errorText").text, "That PIN is not right.")
            compare(pin.text, "123456")
        }

        function test_pin_sign_in() {
            const gate = createTemporaryObject(gateComponent, stage)
            mouseClick(findChild(gate, "modeButton"))
            typeInto(findChild(gate, "pinInput"), TestServer.pin)
            keyClick(Qt.Key_Enter)
            tryCompare(Session, "signedIn", true, 15000)
            tryVerify(() => findChild(gate, "homeStack") !== null)
        }

        function test_pin_takes_digits_only() {
            const gate = createTemporaryObject(gateComponent, stage)
            mouseClick(findChild(gate, "modeButton"))
            const pin = findChild(gate, "pinInput")
            tryVerify(() => pin.activeFocus)
            for (const key of "4a3-2 b1")
                keyClick(key)
            compare(pin.text, "4321")
        }

        // After a refusal the cursor is back where the mistake most likely is.
        function test_a_failed_sign_in_puts_the_cursor_back_in_the_field() {
            const gate = createTemporaryObject(gateComponent, stage)
            tryVerify(() => findChild(gate, "emailInput").activeFocus)
            typeInto(findChild(gate, "emailInput"), TestServer.ownerEmail)
            typeInto(findChild(gate, "passwordInput"), "wrong-horse")
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(gate, "errorBox").visible, 15000)
            tryVerify(() => findChild(gate, "passwordInput").activeFocus)
        }

        function test_server_hint_is_translated_data() {
            return [{ tag: "si", code: "si" }, { tag: "ta", code: "ta" }]
        }

        function test_server_hint_is_translated(data) {
            const gate = createTemporaryObject(gateComponent, stage)
            mouseClick(findChild(gate, "serverButton"))
            const english = findChild(gate, "serverField").hint
            verify(english.endsWith(", or your own server address"))
            I18n.setCode(data.code)
            const translated = findChild(gate, "serverField").hint
            verify(translated !== english)
            verify(translated.indexOf(english.split(",")[0]) >= 0) // the host is in it
        }
    }
}
