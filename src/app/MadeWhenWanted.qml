import QtQuick

// A part of a screen that is hidden more often than not (a panel for an
// empty catalogue, the bill bar while there is no bill): made the first
// time it is wanted on screen and kept from then on, so that until then it
// costs the screen's first drawing nothing.
Loader {
    id: part

    // Whether the part should be on screen now.
    property bool wanted: false

    visible: part.wanted
    active: false
    onWantedChanged: {
        if (part.wanted)
            part.active = true
    }
    Component.onCompleted: {
        if (part.wanted)
            part.active = true
    }
}
