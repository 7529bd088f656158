import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Asks for an amount (a discount, a service charge); an empty field is 0.
TillDialog {
    id: dialog
    objectName: "moneyDialog"

    // What the answer is for ("bill", "tip" or "line"), and which line.
    property string purpose
    property int line: -1
    signal applied(string purpose, int line, string amount)

    function ask(title, purpose, line) {
        dialog.title = title
        dialog.purpose = purpose
        dialog.line = line
        field.text = ""
        dialog.open()
    }
    function apply() {
        dialog.answer()
        dialog.applied(dialog.purpose, dialog.line, field.text)
    }

    onOpened: field.forceActiveFocus()

    RowLayout {
        width: parent.width
        Label {
            text: "Rs. "
            font.pixelSize: 20
        }
        TextField {
            id: field
            objectName: "moneyField"
            Layout.fillWidth: true
            font.pixelSize: 20
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Accessible.name: dialog.title
            onAccepted: dialog.apply()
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
            objectName: "moneyApply"
            text: qsTr("Apply")
            onClicked: dialog.apply()
        }
    }
}
