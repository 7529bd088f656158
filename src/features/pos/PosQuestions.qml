import QtQuick
import Ilvara

// The questions the sell screen may ask: a product's variant, weight or
// serial number, a label for the bill being held, that a held bill was taken
// on another till, and whether to put the bill in progress aside. Each
// dialog is made the first time it is asked.
Item {
    id: questions

    required property PosModel pos
    // A dialog that had the keyboard has gone.
    signal finished()

    readonly property bool asking: variantSheet.asking || weightDialog.asking || serialDialog.asking
        || holdDialog.asking || replaceDialog.asking || holdTakenDialog.asking

    // What the product being entered needs next.
    function askEntryStep() {
        switch (questions.pos.entry.step) {
        case ProductEntry.ChooseVariant: variantSheet.dialog().open(); break
        case ProductEntry.AskWeight: weightDialog.dialog().open(); break
        case ProductEntry.AskSerial: serialDialog.dialog().open(); break
        }
    }
    function askHoldLabel(suggestion) {
        holdDialog.dialog().ask(suggestion)
    }
    function tellHoldTaken(message) {
        const dialog = holdTakenDialog.dialog()
        dialog.message = message
        dialog.open()
    }
    function askReplace(message) {
        const dialog = replaceDialog.dialog()
        dialog.message = message
        dialog.open()
    }

    // Qt 6.4's linter cannot follow this item's ids into the components;
    // they are in scope when the components are made.
    // qmllint disable unqualified
    LazyDialog {
        id: variantSheet
        sourceComponent: VariantSheet {
            entry: questions.pos.entry
        }
    }
    LazyDialog {
        id: weightDialog
        sourceComponent: WeightDialog {
            entry: questions.pos.entry
        }
    }
    LazyDialog {
        id: serialDialog
        sourceComponent: SerialDialog {
            entry: questions.pos.entry
        }
    }
    LazyDialog {
        id: holdDialog
        sourceComponent: HoldLabelDialog {
            pos: questions.pos
            onChosen: (label) => questions.pos.hold(label)
            onClosed: questions.finished()
        }
    }
    LazyDialog {
        id: holdTakenDialog
        sourceComponent: HoldTakenDialog {
            pos: questions.pos
            onClosed: questions.finished()
        }
    }
    LazyDialog {
        id: replaceDialog
        sourceComponent: ConfirmDialog {
            objectName: "replaceDialog"
            title: qsTr("There is a bill in progress")
            confirmText: qsTr("Open")
            confirmObjectName: "replaceOpen"
            cancelObjectName: "replaceCancel"
            onConfirmed: questions.pos.openChosenHeld()
            onCancelled: questions.pos.dropChosenHeld()
            onClosed: questions.finished()
        }
    }
    // qmllint enable unqualified
}
