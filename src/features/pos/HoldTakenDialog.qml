import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The label chosen for holding already holds another bill: the cashier says
// what happens to it. Nothing is replaced without "Replace it"; Escape and
// "Cancel" keep the bill on the screen.
TillDialog {
    id: dialog
    objectName: "holdTakenDialog"

    property PosModel pos
    property alias message: messageText.text

    title: qsTr("There is a bill in progress")
    onOpened: keepBoth.forceActiveFocus()
    onCancelled: if (dialog.pos) dialog.pos.keepBillOnScreen()

    Label {
        id: messageText
        objectName: "holdTakenText"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    footer: ColumnLayout {
        spacing: 4
        TillButton {
            id: keepBoth
            objectName: "holdKeepBoth"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Keep both")
            onClicked: {
                dialog.answer()
                dialog.pos.holdElsewhere()
            }
        }
        TillButton {
            id: addTo
            objectName: "holdAddTo"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Add to it")
            onClicked: {
                dialog.answer()
                dialog.pos.addToHeld()
            }
        }
        TillButton {
            id: replace
            objectName: "holdReplace"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Replace it")
            onClicked: {
                dialog.answer()
                dialog.pos.replaceHeld()
            }
        }
        TillButton {
            id: cancel
            objectName: "holdTakenCancel"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            flat: true
            text: qsTr("Cancel")
            onClicked: dialog.close()
        }
    }
}
