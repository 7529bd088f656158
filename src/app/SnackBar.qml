import QtQuick
import QtQuick.Controls
import Ilvara

// The one place a screen's message is shown: a short note at the bottom.
Popup {
    id: bar

    property alias text: message.text

    function show(sentence) {
        message.text = sentence
        open()
        timer.restart()
    }

    x: (parent ? (parent.width - width) / 2 : 0)
    y: (parent ? parent.height - height - 24 : 0)
    width: Math.min(560, parent ? parent.width - 32 : 560)
    padding: 14
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 8
        color: IlvaraTheme.onSurface
    }
    contentItem: Label {
        id: message
        color: IlvaraTheme.surface
        wrapMode: Text.Wrap
    }
    Timer {
        id: timer
        interval: 4000
        onTriggered: bar.close()
    }
}
