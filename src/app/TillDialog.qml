import QtQuick
import QtQuick.Controls

// A modal question in the middle of the window, on Dialog's own accept and
// reject: `answer()` accepts it; Escape, a tap outside or "Cancel" close it
// without an answer.
Dialog {
    id: dialog

    // Closed without an answer. Sent once the dialog is gone, so a handler
    // can hand the keyboard back.
    signal cancelled()
    readonly property bool answered: dialog.result === Dialog.Accepted
    // Open or opening, not on its way out: it has the keyboard.
    property bool asking: false

    function answer() {
        dialog.accept()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 440)
    modal: true
    // The same dimming in both themes (the style's own is light in the dark theme).
    Overlay.modal: Rectangle {
        color: "#80000000"
    }
    // The title may hold a product's or a customer's name: drawn as the
    // characters it is, never read as markup.
    header: Label {
        text: dialog.title
        visible: dialog.title !== ""
        textFormat: Text.PlainText
        elide: Label.ElideRight
        font.bold: true
        font.pixelSize: 16
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
    }
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: {
        dialog.result = Dialog.Rejected
        dialog.asking = true
    }
    onAboutToHide: dialog.asking = false
    onClosed: {
        if (!dialog.answered)
            dialog.cancelled()
    }
}
