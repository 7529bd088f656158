import QtQuick
import Ilvara

// Sign-in while nobody is signed in, the home screen while somebody is. The
// signed-in background work lives exactly as long as the gate.
FocusScope {
    id: gate

    BackgroundWork {}

    // By address, so the engine loads the home screen's types only once
    // somebody signs in, and the sign-in's only when they are needed.
    Loader {
        objectName: "gateContent"
        anchors.fill: parent
        focus: true
        source: Session.signedIn ? Qt.resolvedUrl("../features/home/HomePage.qml")
                                 : Qt.resolvedUrl("../features/login/LoginPage.qml")
        onLoaded: item.focus = true
    }
}
