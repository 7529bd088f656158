import QtQuick

// A part of a screen that its first drawing never shows (the questions it
// may ask): given by address, so that reading the screen does not read the
// part's types. They are read in the background once the window has drawn,
// and the part is made when they are in; wanted before then, it is made at
// once.
Loader {
    id: later

    // The part's address, and the properties it is made with.
    property url address
    property var initialProperties: ({})

    // Keeps the part's types read.
    property Component reading: null

    // The part, made now if it was not yet.
    function now() {
        if (later.status === Loader.Null)
            later.setSource(later.address, later.initialProperties)
        return later.item
    }

    function begin() {
        if (later.reading)
            return
        later.reading = Qt.createComponent(later.address, Component.Asynchronous)
        if (later.reading.status !== Component.Loading)
            later.now()
    }

    // Gone with the part, not left with the reading.
    property Connections readingWatch: Connections {
        target: later.reading
        function onStatusChanged() {
            later.now()
        }
    }

    property AfterFrame firstFrame: AfterFrame {
        window: later.Window.window
        onPassed: later.begin()
    }
}
