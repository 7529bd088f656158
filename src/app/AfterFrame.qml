import QtQuick

// Says `passed()` once, after the window has prepared a frame: on the next
// turn of the event loop, so that the work it starts runs once that frame
// is on its way, not within it.
QtObject {
    id: after

    // The window whose frame is waited for.
    property QtObject window: null
    property bool done: false

    signal passed()

    property Connections frameWatch: Connections {
        target: after.window
        enabled: !after.done
        // Said on the window's own thread; the swap of a frame may come from
        // the render thread.
        function onAfterAnimating() {
            after.soon.start()
        }
    }
    property Timer soon: Timer {
        interval: 0
        onTriggered: {
            if (after.done)
                return
            after.done = true
            after.passed()
        }
    }
}
