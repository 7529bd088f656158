import QtQuick

// A dialog made when it is first asked for, and kept from then on: until a
// screen needs it, it costs the screen's first drawing nothing.
Loader {
    id: lazy

    // Whether the dialog is on screen waiting for an answer. Every dialog of
    // the till has "asking"; the linter only knows the item as an object.
    // qmllint disable
    readonly property bool asking: lazy.item !== null && lazy.item.asking === true
    // qmllint enable

    // The dialog, made now if it was not yet.
    function dialog() {
        lazy.active = true
        return lazy.item
    }

    active: false
}
