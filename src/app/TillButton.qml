import QtQuick
import QtQuick.Controls

// A button of the till: Enter clicks it, as Space does, and it is named
// after its text for screen readers (Quick Controls leave the name empty
// unless a reader is running when the text is set).
Button {
    id: control

    // Enter clicks only when Tab brought the keyboard here; otherwise it goes
    // on to the screen (for a screen whose Enter means "next").
    property bool enterNeedsTab: false

    function pressEnter(event: KeyEvent) {
        if (control.enterNeedsTab && !control.visualFocus)
            event.accepted = false
        else
            control.clicked()
    }

    Accessible.name: text
    Keys.onReturnPressed: (event) => control.pressEnter(event)
    Keys.onEnterPressed: (event) => control.pressEnter(event)
}
