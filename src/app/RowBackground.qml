import QtQuick
import Ilvara

// The background of a list row: tinted while the row is the current one or
// has the keyboard. It stands in for the style's own, whose ripple takes
// tens of milliseconds per row to draw the first time in software rendering,
// which a list of rows turns into a frozen window.
Rectangle {
    property bool lit: false

    color: lit ? Qt.rgba(IlvaraTheme.onSurface.r, IlvaraTheme.onSurface.g, IlvaraTheme.onSurface.b, 0.12)
               : "transparent"
}
