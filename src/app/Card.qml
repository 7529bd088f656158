import QtQuick
import QtQuick.Controls
import Ilvara

// A flat card: no shadow, rounded corners, a thin outline.
Pane {
    padding: 16
    background: Rectangle {
        radius: IlvaraTheme.cardRadius
        color: IlvaraTheme.surface
        border.width: 1
        border.color: IlvaraTheme.outlineVariant
    }
}
