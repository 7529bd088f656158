import QtQuick
import QtQuick.Controls
import Ilvara

// Asks under which table number or name to hold the bill.
TillDialog {
    id: dialog
    objectName: "holdLabelDialog"

    property PosModel pos
    signal chosen(string label)

    // Opens with `label` in the field (the bill's table, a free table, or nothing).
    function ask(label) {
        field.text = label
        dialog.open()
    }
    function submit() {
        dialog.answer()
        dialog.chosen(field.text.trim())
    }

    title: dialog.pos ? dialog.pos.holdTitle : ""
    onOpened: {
        field.field.forceActiveFocus()
        field.field.selectAll()
    }

    LabelledField {
        id: field
        objectName: "holdLabelField"
        width: parent.width
        label: dialog.pos ? dialog.pos.holdFieldLabel : ""
        field.inputMethodHints: (dialog.pos && dialog.pos.tables ? Qt.ImhPreferNumbers : Qt.ImhNone)
                                | Qt.ImhNoPredictiveText
        onAccepted: dialog.submit()
    }

    footer: DialogButtonBox {
        Button {
            objectName: "holdCancel"
            text: qsTr("Cancel")
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
        FilledButton {
            objectName: "holdConfirm"
            text: qsTr("Hold")
            onClicked: dialog.submit()
        }
    }
}
