import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The held bills (or open tables), oldest first; choosing one opens it on the sell screen.
StackPage {
    id: page
    objectName: "tablesPage"

    property PosModel pos

    function open(index) {
        const chooser = page.pos
        page.back()
        chooser.chooseHeld(tables, index)
    }

    TablesModel {
        id: tables
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F5) {
            tables.load()
            event.accepted = true
        }
    }

    title: tables.title
    backObjectName: "tablesBack"
    titleObjectName: "tablesTitle"
    headerButtons: ToolButton {
        objectName: "tablesRefresh"
        icon.source: "qrc:/Ilvara/app/icons/refresh.svg"
        Accessible.name: qsTr("Refresh")
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Refresh") + " (F5)"
        onClicked: tables.load()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: tables.loading
        visible: running
    }

    ColumnLayout {
        objectName: "tablesFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        visible: !tables.loading && tables.errorString !== ""
        spacing: 12
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tables.errorString
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: IlvaraTheme.error
        }
        OutlinedButton {
            objectName: "tablesRetry"
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignHCenter
            leftPadding: 20
            rightPadding: 20
            text: qsTr("Try again")
            onClicked: tables.load()
        }
    }

    ColumnLayout {
        objectName: "tablesEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        visible: !tables.loading && tables.errorString === "" && grid.count === 0
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignHCenter
            iconName: tables.tables ? "table" : "pause"
            size: 72
            color: IlvaraTheme.outline
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tables.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: IlvaraTheme.onSurfaceVariant
        }
    }

    // Kitchen tickets that did not print, each with "Print again".
    ColumnLayout {
        id: unprintedTickets
        objectName: "unprintedTickets"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        visible: !tables.loading && tables.unprinted.length > 0
        height: visible ? implicitHeight : 0
        spacing: 4
        Repeater {
            model: tables.unprinted
            delegate: RowLayout {
                id: ticket
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    text: ticket.modelData.text
                    wrapMode: Text.Wrap
                    color: IlvaraTheme.error
                }
                OutlinedButton {
                    objectName: "printKitchenAgain_" + ticket.index
                    enabled: !tables.printing // qmllint disable unqualified
                    text: qsTr("Print again")
                    icon.source: "qrc:/Ilvara/app/icons/print.svg"
                    onClicked: tables.printKitchenAgain(ticket.modelData.label) // qmllint disable unqualified
                }
            }
        }
    }

    GridView {
        id: grid
        objectName: "ordersGrid"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: unprintedTickets.visible ? unprintedTickets.bottom : parent.top
        anchors.margins: 8
        visible: !tables.loading && grid.count > 0
        readonly property int columns: Math.max(1, Math.ceil(width / 178))
        cellWidth: Math.floor(width / columns)
        cellHeight: 150
        clip: true
        focus: true
        keyNavigationEnabled: true
        boundsBehavior: Flickable.DragOverBounds
        model: tables.orders
        onDragEnded: {
            if (grid.verticalOvershoot < -72)
                tables.load()
        }
        Keys.onReturnPressed: page.open(grid.currentIndex)
        Keys.onEnterPressed: page.open(grid.currentIndex)

        delegate: Item {
            id: cell
            required property var model
            required property int index
            width: grid.cellWidth // qmllint disable unqualified
            height: grid.cellHeight // qmllint disable unqualified
            OrderTile {
                objectName: "order_" + cell.index
                anchors.fill: parent
                anchors.margins: 4
                order: cell.model
                focusPolicy: Qt.NoFocus
                Rectangle {
                    anchors.fill: parent
                    radius: IlvaraTheme.cardRadius
                    color: "transparent"
                    border.width: cell.GridView.isCurrentItem && cell.GridView.view.activeFocus ? 3 : 0
                    border.color: IlvaraTheme.primary
                }
                onClicked: page.open(cell.index) // qmllint disable unqualified
            }
        }
    }

    footer: Pane {
        visible: tables.footerText !== ""
        background: Rectangle {
            color: IlvaraTheme.surfaceVariant
        }
        Label {
            objectName: "tablesFooter"
            anchors.centerIn: parent
            text: tables.footerText
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
        }
    }

    Component.onCompleted: {
        tables.load()
        grid.forceActiveFocus()
    }
}
