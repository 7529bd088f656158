import QtQuick
import Ilvara

// Sign-in while nobody is signed in, the home screen while somebody is. The
// signed-in background work lives exactly as long as the gate.
FocusScope {
    id: gate

    BackgroundWork {}

    Loader {
        objectName: "gateContent"
        anchors.fill: parent
        focus: true
        sourceComponent: Session.signedIn ? homeScreen : loginScreen
    }

    Component {
        id: loginScreen
        LoginPage {
            focus: true
        }
    }

    Component {
        id: homeScreen
        HomePage {
            focus: true
        }
    }
}
