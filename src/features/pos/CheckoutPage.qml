import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Checkout: the bill's total, and going back to the sell screen. Taking
// the payment comes here next.
Page {
    id: page
    objectName: "checkoutPage"

    property Cart cart
    // Closed: true when the sale was taken.
    signal closedWith(bool completed)

    function back() {
        page.closedWith(false)
        page.StackView.view.pop()
    }

    Keys.onEscapePressed: page.back()

    header: ToolBar {
        background: Rectangle {
            color: IlvaraTheme.surface
        }
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "checkoutBack"
                icon.source: "qrc:/Ilvara/app/icons/arrow-back.svg"
                Accessible.name: qsTr("Go back")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Go back")
                onClicked: page.back()
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Checkout")
                font.pixelSize: 22
            }
        }
    }

    Label {
        anchors.centerIn: parent
        text: qsTr("Nothing here yet")
        color: IlvaraTheme.onSurfaceVariant
    }

    Component.onCompleted: page.forceActiveFocus()
}
