import QtQuick

// Reads the types of screens not shown yet on the engine's loader thread,
// starting once the window's first frame is on its way rather than before it,
// so that neither that frame nor the first showing of each of those screens
// waits for them.
QtObject {
    id: ahead

    // The screens' addresses.
    property var screens: []
    // The window whose first frame starts the reading.
    property QtObject window: null

    // Kept so the read types stay loaded.
    property var components: []

    function start() {
        if (ahead.components.length > 0)
            return
        const read = []
        for (const screen of ahead.screens)
            read.push(Qt.createComponent(screen, Component.Asynchronous))
        ahead.components = read
    }

    // The component of one of the screens, to make the screen from: the one
    // read ahead, or, while that reading has not finished (or not begun),
    // one made now, which waits for the reading under way.
    function component(screen) {
        ahead.start()
        const at = ahead.screens.findIndex((each) => String(each) === String(screen))
        const kept = ahead.components[at]
        if (kept.status === Component.Ready)
            return kept
        const now = Qt.createComponent(screen)
        const read = ahead.components
        read[at] = now
        ahead.components = read
        return now
    }

    property AfterFrame firstFrame: AfterFrame {
        window: ahead.window
        onPassed: ahead.start()
    }
}
