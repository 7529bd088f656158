import QtQuick
import Ilvara

// The application frame: the first-run setup on a device that never chose a
// shop type, otherwise the gate; over either, the one snack-bar that tells
// the user what the screens and the work behind them report.
FocusScope {
    id: frame

    // Decided once at start; the end of the setup clears it.
    property bool needsSetup: false

    Loader {
        id: content
        objectName: "frameContent"
        anchors.fill: parent
        focus: true
        sourceComponent: frame.needsSetup ? setupScreen : gateScreen
    }

    Component {
        id: setupScreen
        SetupPage {
            focus: true
        }
    }

    Component {
        id: gateScreen
        Gate {
            focus: true
        }
    }

    Connections {
        target: content.item
        ignoreUnknownSignals: true
        function onDone() {
            frame.needsSetup = false
        }
    }

    SnackBar {
        objectName: "snackBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 100
    }
}
