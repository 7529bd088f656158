import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The sales made on this till.
Page {
    id: page
    objectName: "salesHistoryPage"

    Keys.onEscapePressed: page.StackView.view.pop()

    header: ToolBar {
        background: Rectangle {
            color: IlvaraTheme.surface
        }
        RowLayout {
            anchors.fill: parent
            ToolButton {
                icon.source: "qrc:/Ilvara/app/icons/arrow-back.svg"
                Accessible.name: qsTr("Go back")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Go back")
                onClicked: page.StackView.view.pop()
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Sales history")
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
