import QtQuick
import QtTest

// A test case of the till's screens, with the steps many of them share: the
// keyboard as a cashier and a barcode scanner use it, and the home screen's
// stack of screens. Qt Quick Test runs only the tst_*.qml files; the tests
// find this type beside them through their folder's implicit import.
TestCase {
    // The screen under test that holds the home screen.
    property var home: null

    // Types `text` key by key into whatever has the keyboard.
    function type(text) {
        for (const ch of text)
            keyClick(ch)
    }
    // A code as a scanner sends it: its characters, then Return.
    function scan(code) {
        type(code)
        keyClick(Qt.Key_Return)
    }
    // Gives `field` the keyboard and types `text` in place of what it held.
    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        type(text)
    }

    function homeStack() {
        return findChild(home, "homeStack")
    }
    // The home screen's stack holds `depth` screens and has stopped moving.
    function settled(depth) {
        tryCompare(homeStack(), "depth", depth)
        tryCompare(homeStack(), "busy", false)
    }
    // Opens checkout from the sell screen with F12; it takes the keyboard in its cash field.
    function openCheckout() {
        keyClick(Qt.Key_F12)
        settled(2)
        const page = findChild(home, "checkoutPage")
        tryVerify(() => findChild(page, "cashField").activeFocus)
        return page
    }
}
