import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One line of the bill: name, unit price (and discount), minus, quantity,
// plus, amount. A long press or a right click asks for a line discount.
// With the keyboard on the line: "+" one more, "-" one less, "D" (or the
// menu key) its discount.
ItemDelegate {
    id: row

    required property var line
    required property int index
    signal minus()
    signal plus()
    signal discountRequested()

    focusPolicy: Qt.StrongFocus
    Accessible.name: row.line.name + ", " + row.line.qty + ", " + row.line.amount
    Accessible.description: qsTr("Plus or minus changes the quantity; D gives a discount on this line.")
    onPressAndHold: row.discountRequested()
    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Plus:
        case Qt.Key_Equal:
            row.plus()
            break
        case Qt.Key_Minus:
        case Qt.Key_Underscore:
            row.minus()
            break
        case Qt.Key_D:
        case Qt.Key_Menu:
            row.discountRequested()
            break
        default:
            return
        }
        event.accepted = true
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.discountRequested()
    }
    background: RowBackground {
        lit: row.visualFocus || row.down
    }

    contentItem: RowLayout {
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "lineName"
                Layout.fillWidth: true
                text: row.line.name
                textFormat: Text.PlainText
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: row.line.subtitle
                textFormat: Text.PlainText
                color: IlvaraTheme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
        ToolButton {
            objectName: "minus_" + row.index
            icon.source: "qrc:/Ilvara/app/icons/minus.svg"
            focusPolicy: Qt.NoFocus
            Accessible.name: qsTr("One less")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("One less")
            onClicked: row.minus()
        }
        Label {
            objectName: "qty_" + row.index
            Layout.minimumWidth: 36
            horizontalAlignment: Text.AlignHCenter
            text: row.line.qty
            textFormat: Text.PlainText
            font.pixelSize: 16
        }
        ToolButton {
            objectName: "plus_" + row.index
            icon.source: "qrc:/Ilvara/app/icons/plus.svg"
            focusPolicy: Qt.NoFocus
            Accessible.name: qsTr("One more")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("One more")
            onClicked: row.plus()
        }
        Label {
            Layout.minimumWidth: 96
            horizontalAlignment: Text.AlignRight
            text: row.line.amount
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
        }
    }
}
