import QtQuick
import QtTest
import Ilvara
import IlvaraTest

Item {
    id: stage
    width: 1000
    height: 720

    TestCase {
        id: testCase
        name: "Setup"
        when: windowShown

        Component {
            id: frameComponent
            IlvaraApp {
                width: 1000
                height: 720
                focus: true // as the window gives it
            }
        }

        function init() {
            TestSupport.reset()
        }

        // The frame as the start creates it: setup only when no shop type is stored.
        function startFrame() {
            return createTemporaryObject(frameComponent, stage, { needsSetup: !Shop.isChosen() })
        }

        function test_first_start_in_tamil_then_shop_type() {
            const frame = startFrame()
            verify(findChild(frame, "setupStep"))
            verify(findChild(frame, "language_en").selected)

            mouseClick(findChild(frame, "language_ta"))
            tryVerify(() => findChild(frame, "shopType_retail") !== null)
            compare(I18n.code, "ta")
            const title = findChild(frame, "shopTypeTitle")
            compare(title.text, I18n.tr("Shop type"))
            verify(title.text !== "Shop type")
            const retail = findChild(frame, "shopType_retail")
            compare(retail.Accessible.name, I18n.tr("Retail shop"))
            verify(retail.Accessible.name !== "Retail shop")
            // Nothing chosen yet, yet the default type is the one highlighted.
            verify(retail.current)
            verify(!Shop.isChosen())

            // Back, English: the same step now in English.
            mouseClick(findChild(frame, "shopTypeBack"))
            tryVerify(() => findChild(frame, "language_en") !== null)
            mouseClick(findChild(frame, "language_en"))
            tryVerify(() => findChild(frame, "shopType_restaurant") !== null)
            compare(findChild(frame, "shopTypeTitle").text, "Shop type")

            mouseClick(findChild(frame, "shopType_restaurant"))
            tryVerify(() => findChild(frame, "gateContent") !== null)
            tryVerify(() => findChild(frame, "setupStep") === null)
            compare(Shop.currentId, "restaurant")
            verify(Shop.isChosen())
        }

        function test_setup_never_comes_back_once_a_shop_type_is_stored() {
            Shop.setById("salon")
            I18n.setCode("si")
            const frame = startFrame()
            verify(findChild(frame, "gateContent"))
            verify(!findChild(frame, "setupStep"))
        }

        function test_language_change_redraws_texts_and_keeps_typed_input() {
            Shop.setById("retail")
            const frame = startFrame()
            const email = findChild(frame, "emailInput")
            email.forceActiveFocus()
            keyClick("a")
            keyClick("b")
            const button = findChild(frame, "signInButton")
            compare(button.text, "Sign in")
            I18n.setCode("si")
            compare(button.text, I18n.tr("Sign in"))
            verify(button.text !== "Sign in")
            // The same screen object, with what was typed.
            compare(findChild(frame, "emailInput"), email)
            compare(email.text, "ab")
        }

        // A cashier with only a keyboard: Enter takes the highlighted language,
        // the arrows move the ring over the shop types, Enter chooses one.
        function test_setup_by_keyboard_alone() {
            const frame = startFrame()
            tryVerify(() => findChild(frame, "language_en").activeFocus)
            keyClick(Qt.Key_Return)
            const grid = findChild(frame, "shopTypeGrid")
            tryVerify(() => grid !== null && grid.activeFocus)
            compare(grid.currentIndex, 0) // the current type, "Retail shop", carries the ring
            keyClick(Qt.Key_Right)
            compare(grid.currentIndex, 1)
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(frame, "gateContent") !== null)
            compare(Shop.currentId, Shop.types()[1].id)
            // The sign-in screen takes the keyboard at once.
            tryVerify(() => findChild(frame, "emailInput").activeFocus)
        }
    }
}
