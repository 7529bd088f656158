import QtQuick
import Ilvara

// The one main action of a screen or dialog: filled with the primary colour,
// its text in the colour made to be read on it, in either theme. (The
// Material style would take the theme's text colour, which is too pale on
// the dark theme's light primary and too dark on the light theme's.)
TillButton {
    id: button
    highlighted: true

    Binding {
        target: button.contentItem
        property: "color"
        value: IlvaraTheme.onPrimary
        when: button.enabled && button.contentItem !== null
    }
}
