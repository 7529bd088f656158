import QtQuick
import Ilvara

// Asks before signing out, and says what happens to the sales that have not
// reached the server. The keyboard starts on "Stay"; it and Escape change
// nothing.
ConfirmDialog {
    objectName: "signOutDialog"
    messageObjectName: "signOutText"
    cancelText: qsTr("Stay")
    cancelObjectName: "signOutStay"
    confirmText: qsTr("Sign out")
    confirmObjectName: "signOutConfirm"
    cancelFirst: true
}
