import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Asks for the weight of a weighed product, showing what it comes to as it is typed.
TillDialog {
    id: dialog
    objectName: "weightDialog"

    property ProductEntry entry

    function submit() {
        if (!dialog.entry.weightReady)
            return
        dialog.answer()
        dialog.entry.submitWeight()
    }

    title: dialog.entry ? dialog.entry.productName : ""
    onAboutToShow: field.text = ""
    onOpened: field.forceActiveFocus()
    onCancelled: dialog.entry.cancel()

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            text: qsTr("Weight")
            color: field.activeFocus ? IlvaraTheme.primary : IlvaraTheme.onSurfaceVariant
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: field
                objectName: "weightField"
                Layout.fillWidth: true
                horizontalAlignment: TextInput.AlignHCenter
                font.pixelSize: 32
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: qsTr("Weight")
                onTextChanged: dialog.entry.weightText = field.text
                onAccepted: dialog.submit()
            }
            Label {
                text: dialog.entry ? dialog.entry.unit : ""
                textFormat: Text.PlainText
                font.pixelSize: 22
            }
        }
        Label {
            objectName: "weightAmount"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: dialog.entry ? dialog.entry.amountLine : ""
            textFormat: Text.PlainText
            color: IlvaraTheme.onSurfaceVariant
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Cancel")
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
        FilledButton {
            objectName: "weightAdd"
            text: qsTr("Add")
            enabled: dialog.entry ? dialog.entry.weightReady : false
            onClicked: dialog.submit()
        }
    }
}
