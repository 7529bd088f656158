import QtQuick
import QtQuick.Controls
import Ilvara

// Asks before signing out, and says what happens to the sales that have not
// reached the server. "Stay" and Escape change nothing.
TillDialog {
    id: dialog
    objectName: "signOutDialog"

    property alias text: message.text

    signal confirmed()

    onOpened: stayButton.forceActiveFocus()

    Label {
        id: message
        objectName: "signOutText"
        width: parent.width
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        TillButton {
            id: stayButton
            objectName: "signOutStay"
            text: qsTr("Stay")
            flat: true
            onClicked: dialog.close()
        }
        FilledButton {
            id: confirmButton
            objectName: "signOutConfirm"
            text: qsTr("Sign out")
            onClicked: {
                dialog.answer()
                dialog.confirmed()
            }
        }
    }
}
