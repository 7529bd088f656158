import QtQuick
import Ilvara

// Sign-in while nobody is signed in, the home screen while somebody is. The
// signed-in background work lives exactly as long as the gate.
FocusScope {
    id: gate

    readonly property url loginScreen: Qt.resolvedUrl("../features/login/LoginPage.qml")
    readonly property url homeScreen: Qt.resolvedUrl("../features/home/HomePage.qml")
    // The home screen's types, read in the background once the gate is up:
    // loading them here, before the first frame, would hold the start, and
    // loading them when somebody signs in would hold the window then.
    property Component homeTypes: null

    BackgroundWork {}

    // By address, so only the screen shown has its types loaded first.
    Loader {
        objectName: "gateContent"
        anchors.fill: parent
        focus: true
        source: Session.signedIn ? gate.homeScreen : gate.loginScreen
        onLoaded: item.focus = true
    }

    Component.onCompleted: {
        if (!Session.signedIn)
            homeTypes = Qt.createComponent(homeScreen, Component.Asynchronous)
    }
}
