import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Ilvara

// The running bill along the bottom: hold it, or open checkout.
Rectangle {
    id: bar
    objectName: "cartBar"

    property PosModel pos
    signal holdRequested()
    signal checkoutRequested()

    implicitHeight: 64
    color: IlvaraTheme.primary

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        Button {
            objectName: "holdButton"
            text: qsTr("Hold")
            icon.source: "qrc:/Ilvara/app/icons/pause.svg"
            flat: true
            Material.foreground: IlvaraTheme.onPrimary
            Accessible.name: text
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Hold") + " (F6)"
            onClicked: bar.holdRequested()
        }
        AbstractButton {
            id: summary
            objectName: "checkoutButton"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Accessible.name: qsTr("Checkout")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Checkout") + " (F12)"
            onClicked: bar.checkoutRequested()
            contentItem: RowLayout {
                spacing: 12
                Item {
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cartItems"
                    text: bar.pos ? bar.pos.itemsText : ""
                    textFormat: Text.PlainText
                    color: IlvaraTheme.onPrimary
                    font.pixelSize: 16
                }
                Label {
                    objectName: "cartTotal"
                    text: bar.pos ? bar.pos.totalText : ""
                    textFormat: Text.PlainText
                    color: IlvaraTheme.onPrimary
                    font.pixelSize: 24
                    font.bold: true
                }
                Icon {
                    iconName: "chevron-right"
                    color: IlvaraTheme.onPrimary
                }
            }
            background: Rectangle {
                color: summary.down ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                radius: 8
                border.width: summary.visualFocus ? 2 : 0
                border.color: IlvaraTheme.onPrimary
            }
        }
    }
}
