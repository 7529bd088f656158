import QtQuick
import QtQuick.Controls
import Ilvara

// A screen pushed on the home screen's stack: the shared header with the back
// button and the title, the screen's own header buttons at its end, and
// Escape going back.
Page {
    id: page

    // Test and accessibility handles for the header's back button and title.
    property string backObjectName: "screenBack"
    property string titleObjectName: "screenTitle"
    // The screen's own buttons, at the end of the header.
    property alias headerButtons: bar.trailing

    // The screen came to the front: pushed, or the screen over it closed.
    signal shown()

    function back() {
        if (page.StackView.view)
            page.StackView.view.pop()
    }

    Keys.onEscapePressed: page.back()
    StackView.onActivated: page.shown()

    header: ScreenHeader {
        id: bar
        title: page.title
        backObjectName: page.backObjectName
        titleObjectName: page.titleObjectName
        onBack: page.back()
    }
}
