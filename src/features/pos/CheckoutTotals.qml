import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The totals under the bill: a label and an amount per row; the bill
// discount and the service charge can be tapped to change them.
ColumnLayout {
    id: block

    property CheckoutModel checkout
    signal rowTapped(string key)

    spacing: 0

    Repeater {
        model: block.checkout ? block.checkout.totals : []
        delegate: ItemDelegate {
            id: row
            required property var modelData
            objectName: "total_" + row.modelData.key
            Layout.fillWidth: true
            enabled: row.modelData.tappable
            focusPolicy: row.modelData.tappable ? Qt.TabFocus : Qt.NoFocus
            Accessible.name: row.modelData.label + " " + row.modelData.amount
            onClicked: block.rowTapped(row.modelData.key) // qmllint disable unqualified
            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()
            background: RowBackground {
                lit: row.visualFocus || row.down
            }
            contentItem: RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.label
                    textFormat: Text.PlainText
                    font.pixelSize: row.modelData.strong ? 22 : 16
                    font.bold: row.modelData.strong
                    color: IlvaraTheme.onSurface
                }
                Label {
                    objectName: "amount_" + row.modelData.key
                    text: row.modelData.amount
                    textFormat: Text.PlainText
                    font.pixelSize: row.modelData.strong ? 22 : 16
                    font.bold: row.modelData.strong
                    color: row.modelData.tappable ? IlvaraTheme.primary : IlvaraTheme.onSurface
                }
            }
        }
    }
}
