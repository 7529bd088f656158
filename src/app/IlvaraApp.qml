import QtQuick
import Ilvara

// The application frame: the first-run setup on a device that never chose a
// shop type, otherwise the gate; over either, the one snack-bar that tells
// the user what the screens and the work behind them report.
FocusScope {
    id: frame

    // Decided once at start; the end of the setup clears it.
    property bool needsSetup: false

    // Loaded by address rather than written here as components: a component
    // names its type, and the engine loads every type named, with every type
    // those use, before the first frame. The setup has no use for the sign-in
    // and home screens, nor they for the setup.
    Loader {
        id: content
        objectName: "frameContent"
        anchors.fill: parent
        focus: true
        source: frame.needsSetup ? Qt.resolvedUrl("../features/setup/SetupPage.qml") : Qt.resolvedUrl("Gate.qml")
        onLoaded: item.focus = true
    }

    Connections {
        target: content.item
        ignoreUnknownSignals: true
        function onDone() {
            frame.needsSetup = false
        }
    }

    // Made when the first message comes, and kept: until then it has
    // nothing to show, and its controls would only hold the first frame.
    Loader {
        id: snackBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: 100
        active: false
        source: Qt.resolvedUrl("SnackBar.qml")
    }

    Connections {
        target: Notifier
        enabled: !snackBar.active
        function onMessageChanged() {
            snackBar.active = true
        }
    }
}
