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
        Button {
            id: keepBoth
            objectName: "holdKeepBoth"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Keep both")
            Accessible.name: text
            onClicked: {
                dialog.answer()
                dialog.pos.holdElsewhere()
            }
            Keys.onReturnPressed: keepBoth.clicked()
            Keys.onEnterPressed: keepBoth.clicked()
        }
        Button {
            id: addTo
            objectName: "holdAddTo"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Add to it")
            Accessible.name: text
            onClicked: {
                dialog.answer()
                dialog.pos.addToHeld()
            }
            Keys.onReturnPressed: addTo.clicked()
            Keys.onEnterPressed: addTo.clicked()
        }
        Button {
            id: replace
            objectName: "holdReplace"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Replace it")
            Accessible.name: text
            onClicked: {
                dialog.answer()
                dialog.pos.replaceHeld()
            }
            Keys.onReturnPressed: replace.clicked()
            Keys.onEnterPressed: replace.clicked()
        }
        Button {
            id: cancel
            objectName: "holdTakenCancel"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            flat: true
            text: qsTr("Cancel")
            Accessible.name: text
            onClicked: dialog.close()
            Keys.onReturnPressed: cancel.clicked()
            Keys.onEnterPressed: cancel.clicked()
        }
    }
}
