import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// How the bill is paid: cash, card or account, and for cash the amount
// received, typed or from a quick tender. Enter in the cash field takes it.
ColumnLayout {
    id: block

    required property CheckoutModel checkout

    function choose(value) {
        block.checkout.setMethod(value)
        if (value === "cash") {
            cash.text = ""
            cash.forceActiveFocus()
        }
    }
    function focusCash() {
        cash.forceActiveFocus()
    }

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: [{ value: "cash", label: qsTr("Cash") }, { value: "card", label: qsTr("Card") },
                    { value: "credit", label: qsTr("Account") }]
            delegate: OutlinedButton {
                id: methodButton
                required property var modelData
                objectName: "method_" + methodButton.modelData.value
                text: methodButton.modelData.label
                selected: block.checkout.method === methodButton.modelData.value // qmllint disable unqualified
                onClicked: block.choose(methodButton.modelData.value) // qmllint disable unqualified
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: block.checkout.method === "cash"
        spacing: 8
        Label {
            text: qsTr("Cash received")
            color: cash.activeFocus ? IlvaraTheme.primary : IlvaraTheme.onSurfaceVariant
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: "Rs. "
                font.pixelSize: 22
            }
            TextField {
                id: cash
                objectName: "cashField"
                Layout.fillWidth: true
                font.pixelSize: 22
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: qsTr("Cash received")
                onTextEdited: block.checkout.setCashText(cash.text)
                onAccepted: block.checkout.complete()
            }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: block.checkout.tenders
                delegate: TillButton {
                    id: chip
                    required property var modelData
                    required property int index
                    objectName: "tender_" + chip.index
                    text: chip.modelData.label
                    font.capitalization: Font.MixedCase
                    focusPolicy: Qt.TabFocus
                    onClicked: {
                        cash.text = chip.modelData.field // qmllint disable unqualified
                        block.checkout.setCashText(chip.modelData.field) // qmllint disable unqualified
                        cash.forceActiveFocus() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
