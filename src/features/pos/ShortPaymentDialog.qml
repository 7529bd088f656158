import QtQuick
import QtQuick.Controls
import Ilvara

// Less cash than the total at "Take": "Record it" or "Go back". Enter
// records; Escape and "Go back" change nothing.
TillDialog {
    id: shortDialog
    objectName: "shortDialog"

    property string message
    signal recorded()

    title: qsTr("Less than the total")
    onOpened: shortText.forceActiveFocus()

    Label {
        id: shortText
        width: parent.width
        text: shortDialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Keys.onReturnPressed: recordIt.clicked()
        Keys.onEnterPressed: recordIt.clicked()
    }
    footer: DialogButtonBox {
        TillButton {
            id: goBack
            objectName: "shortGoBack"
            text: qsTr("Go back")
            flat: true
            onClicked: shortDialog.close()
        }
        FilledButton {
            id: recordIt
            objectName: "shortRecord"
            text: qsTr("Record it")
            onClicked: {
                shortDialog.answer()
                shortDialog.recorded()
            }
        }
    }
}
