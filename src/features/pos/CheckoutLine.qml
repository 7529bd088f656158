import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One line of the bill: name, unit price (and discount), minus, quantity,
// plus, amount. A long press or a right click asks for a line discount.
ItemDelegate {
    id: row

    required property var line
    required property int index
    signal minus()
    signal plus()
    signal discountRequested()

    Accessible.name: row.line.name
    onPressAndHold: row.discountRequested()
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.discountRequested()
    }

    contentItem: RowLayout {
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.line.name
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: row.line.subtitle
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
            font.pixelSize: 16
            font.bold: true
        }
    }
}
