import QtQuick
import Ilvara

// Signing in again ends the sell screen: asks before its bill is held.
ConfirmDialog {
    objectName: "signInHoldDialog"
    messageObjectName: "signInHoldText"
    title: qsTr("There is a bill in progress")
    confirmText: qsTr("Hold and sign in")
    confirmObjectName: "signInHoldConfirm"
    cancelObjectName: "signInHoldCancel"
}
