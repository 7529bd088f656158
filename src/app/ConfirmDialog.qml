import QtQuick
import QtQuick.Controls
import Ilvara

// A question with one way forward: a sentence, a quiet "Cancel" and one
// filled button. The keyboard starts on the filled button, so Enter confirms
// (`confirmed`); Escape, a tap outside or "Cancel" change nothing.
TillDialog {
    id: dialog

    property string message
    property alias messageObjectName: sentence.objectName
    property string confirmText
    property alias confirmObjectName: confirmButton.objectName
    property string cancelText: qsTr("Cancel")
    property alias cancelObjectName: cancelButton.objectName
    // The keyboard starts on "Cancel" instead, where going on loses data.
    property bool cancelFirst: false

    signal confirmed()

    onOpened: (dialog.cancelFirst ? cancelButton : confirmButton).forceActiveFocus()

    Label {
        id: sentence
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    footer: DialogButtonBox {
        TillButton {
            id: cancelButton
            text: dialog.cancelText
            flat: true
            onClicked: dialog.reject()
        }
        FilledButton {
            id: confirmButton
            text: dialog.confirmText
            onClicked: {
                dialog.answer()
                dialog.confirmed()
            }
        }
    }
}
