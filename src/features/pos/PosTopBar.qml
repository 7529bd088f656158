import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The sell screen's top bar: the title (with the open table), held bills or
// tables with their count, the catalogue refresh, the sales history and settings.
ToolBar {
    id: bar

    property PosModel pos
    signal heldRequested()
    signal refreshRequested()
    signal historyRequested()
    signal settingsRequested()

    background: Rectangle {
        color: IlvaraTheme.surface
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        spacing: 0

        Label {
            objectName: "posTitle"
            Layout.fillWidth: true
            text: bar.pos ? bar.pos.title : ""
            textFormat: Text.PlainText
            font.pixelSize: 22
            elide: Text.ElideRight
        }
        ToolButton {
            id: held
            objectName: "heldButton"
            icon.source: "qrc:/Ilvara/app/icons/" + (bar.pos && bar.pos.tables ? "table" : "pause") + ".svg"
            Accessible.name: bar.pos ? bar.pos.heldButtonText : ""
            ToolTip.visible: hovered
            ToolTip.text: (bar.pos ? bar.pos.heldButtonText : "") + " (F4)"
            onClicked: bar.heldRequested()

            // The count of held bills, made once there is one. Qt 6.4's linter
            // cannot follow the bar's id into the component.
            // qmllint disable unqualified
            MadeWhenWanted {
                objectName: "heldBadge"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4
                wanted: bar.pos ? bar.pos.heldCount > 0 : false
                sourceComponent: Rectangle {
                    implicitWidth: Math.max(18, badgeText.implicitWidth + 8)
                    implicitHeight: 18
                    radius: 9
                    color: IlvaraTheme.error
                    Label {
                        id: badgeText
                        anchors.centerIn: parent
                        text: bar.pos ? bar.pos.heldCount : ""
                        textFormat: Text.PlainText
                        color: IlvaraTheme.onError
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
            }
            // qmllint enable unqualified
        }
        ToolButton {
            objectName: "refreshButton"
            enabled: bar.pos ? !bar.pos.refreshing : false
            icon.source: "qrc:/Ilvara/app/icons/download.svg"
            Accessible.name: qsTr("Fetch products")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Fetch products") + " (F5)"
            onClicked: bar.refreshRequested()
        }
        ToolButton {
            objectName: "historyButton"
            icon.source: "qrc:/Ilvara/app/icons/history.svg"
            Accessible.name: qsTr("Sales history")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Sales history")
            onClicked: bar.historyRequested()
        }
        ToolButton {
            objectName: "posSettings"
            icon.source: "qrc:/Ilvara/app/icons/settings.svg"
            Accessible.name: qsTr("Settings")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Settings")
            onClicked: bar.settingsRequested()
        }
    }
}
