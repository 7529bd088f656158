import QtQuick
import Ilvara

// The application frame: the first-run setup on a device that never chose a
// shop type, otherwise the gate.
Item {
    id: frame

    // Decided once at start; the end of the setup clears it.
    property bool needsSetup: false

    Loader {
        id: content
        objectName: "frameContent"
        anchors.fill: parent
        sourceComponent: frame.needsSetup ? setupScreen : gateScreen
    }

    Component {
        id: setupScreen
        SetupPage {
            onDone: frame.needsSetup = false
        }
    }

    Component {
        id: gateScreen
        Gate {}
    }
}
