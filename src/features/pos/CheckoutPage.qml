import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Checkout: adjust the bill, attach a customer, choose how it is paid and
// take the payment. Keys: type the cash amount, Enter or F12 takes it,
// Escape goes back with the bill as it is.
StackPage {
    id: page
    objectName: "checkoutPage"

    property Cart cart
    readonly property CheckoutModel checkout: bill
    // Closed: true when the sale was taken, false when the bill was cleared.
    signal closedWith(bool completed)

    function clearBill() {
        bill.clear()
        page.closedWith(false)
        page.back()
    }
    function askAmount(key) {
        if (key === "discount")
            money.ask(qsTr("Discount on the whole bill"), "bill", -1)
        else if (key === "tip")
            money.ask(qsTr("Service charge"), "tip", -1)
    }
    // One more or one less of a line; the keyboard stays where it was.
    function changeLine(at, by, keyboard) {
        if (by > 0)
            bill.plus(at)
        else
            bill.minus(at)
        if (keyboard)
            page.focusLine(at)
    }
    // The keyboard goes back to line `index` (or the one before it, when
    // that line went), or on to the payment when the bill is empty.
    function focusLine(index) {
        refocus.line = index
        refocus.restart()
    }
    function focusPayment() {
        if (bill.method === "cash")
            payment.focusCash()
        else
            takeButton.forceActiveFocus(Qt.TabFocusReason)
    }
    function pickCustomer() {
        const picker = page.StackView.view.push(pickerScreen)
        picker.chosen.connect(bill.attachChosen)
    }
    // The completed screen closed: so does checkout, with the sale taken.
    function saleFinished() {
        const view = page.StackView.view
        page.closedWith(true)
        view.pop(null)
    }

    CheckoutModel {
        id: bill
        cart: page.cart
    }

    Connections {
        target: bill
        function onConfirmShort(message) {
            shortDialog.message = message
            shortDialog.open()
        }
        function onSaleStored() {
            const done = page.StackView.view.push(saleDoneScreen, { checkout: bill })
            done.finished.connect(page.saleFinished)
        }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F12) {
            bill.complete()
            event.accepted = true
        }
    }

    title: bill.title
    backObjectName: "checkoutBack"
    titleObjectName: "checkoutTitle"
    headerButtons: [
        ToolButton {
            objectName: "kitchenButton"
            visible: bill.offersKitchen
            enabled: !bill.busy
            icon.source: "qrc:/Ilvara/app/icons/kitchen.svg"
            Accessible.name: qsTr("Send order to kitchen")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Send order to kitchen")
            onClicked: bill.sendToKitchen()
        },
        ToolButton {
            objectName: "clearBill"
            text: qsTr("Clear")
            enabled: page.cart ? !page.cart.isEmpty : false
            Accessible.name: text
            onClicked: page.clearBill()
        }
    ]

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 24
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            x: Math.max(12, (parent.width - width) / 2)
            width: Math.min(parent.width - 24, 720)
            y: 8
            spacing: 8

            Repeater {
                id: lineRows
                model: bill.lines
                delegate: CheckoutLine {
                    id: lineRow
                    required property string name
                    required property string subtitle
                    required property string qty
                    required property string amount
                    objectName: "line_" + lineRow.index
                    Layout.fillWidth: true
                    line: ({ name: lineRow.name, subtitle: lineRow.subtitle, qty: lineRow.qty, amount: lineRow.amount })
                    // The page makes the change: this row is drawn anew by it.
                    onMinus: page.changeLine(lineRow.index, -1, lineRow.activeFocus) // qmllint disable unqualified
                    onPlus: page.changeLine(lineRow.index, 1, lineRow.activeFocus) // qmllint disable unqualified
                    onDiscountRequested: money.ask(qsTr("Discount on this line"), "line", lineRow.index) // qmllint disable unqualified
                }
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            ItemDelegate {
                id: customerRow
                objectName: "customerRow"
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: bill.customerTitle
                onClicked: page.pickCustomer()
                Keys.onReturnPressed: customerRow.clicked()
                Keys.onEnterPressed: customerRow.clicked()
                background: RowBackground {
                    lit: customerRow.visualFocus || customerRow.down
                }
                contentItem: RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "customerName"
                            text: bill.customerTitle
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                        }
                        Label {
                            text: bill.customerSubtitle
                            textFormat: Text.PlainText
                            color: IlvaraTheme.onSurfaceVariant
                        }
                    }
                    ToolButton {
                        objectName: "detachCustomer"
                        visible: bill.hasCustomer
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        icon.source: "qrc:/Ilvara/app/icons/close.svg"
                        Accessible.name: qsTr("Clear")
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Clear")
                        onClicked: bill.detachCustomer()
                    }
                    Icon {
                        visible: !bill.hasCustomer
                        iconName: "chevron-right"
                        color: IlvaraTheme.onSurfaceVariant
                    }
                }
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            PaymentBlock {
                id: payment
                Layout.fillWidth: true
                checkout: bill
            }
            CheckoutTotals {
                Layout.fillWidth: true
                checkout: bill
                onRowTapped: (key) => page.askAmount(key)
            }
        }
    }

    footer: Pane {
        padding: 12
        background: Rectangle {
            color: IlvaraTheme.surface
        }
        FilledButton {
            id: takeButton
            objectName: "takeButton"
            anchors.left: parent.left
            anchors.right: parent.right
            implicitHeight: 56
            enabled: !bill.busy
            text: bill.busy ? "" : bill.takeText
            font.pixelSize: 18
            font.capitalization: Font.MixedCase
            Accessible.name: bill.takeText
            ToolTip.visible: hovered
            ToolTip.text: bill.takeText + " (F12)"
            onClicked: bill.complete()
            BusyIndicator {
                anchors.centerIn: parent
                running: bill.busy
                visible: running
                height: 32
                width: 32
            }
        }
    }

    MoneyDialog {
        id: money
        onApplied: (purpose, line, amount) => {
            if (purpose === "bill")
                bill.applyBillDiscount(amount)
            else if (purpose === "tip")
                bill.applyTip(amount)
            else
                bill.applyLineDiscount(line, amount)
        }
        onClosed: {
            if (money.purpose === "line")
                page.focusLine(money.line)
            else
                page.focusPayment()
        }
    }

    // Once the lines are drawn again after a change.
    Timer {
        id: refocus
        property int line: 0
        interval: 0
        onTriggered: {
            const row = lineRows.count > 0 ? lineRows.itemAt(Math.min(refocus.line, lineRows.count - 1)) : null
            if (row)
                row.forceActiveFocus(Qt.TabFocusReason)
            else
                page.focusPayment()
        }
    }

    ShortPaymentDialog {
        id: shortDialog
        onConfirmed: bill.recordShort()
        // "Record it" goes on to the completed screen, which takes the keyboard itself.
        onCancelled: payment.focusCash()
    }

    Component {
        id: pickerScreen
        CustomerPickerPage {}
    }
    Component {
        id: saleDoneScreen
        SaleDonePage {}
    }

    // Back from the customer picker: the cash field has the keyboard again.
    onVisibleChanged: {
        if (page.visible && bill.method === "cash")
            payment.focusCash()
    }
    Component.onCompleted: page.focusPayment()
}
