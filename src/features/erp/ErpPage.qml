import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The business tab: today on this till, the whole shop from the server, and
// the day-end reports and exports. F5 or pulling down loads again.
Page {
    id: page
    objectName: "erpPage"

    // Where the full system's page opens (the home screen's stack).
    property var navigator: null
    readonly property BusinessModel business: figures

    function openFullSystem() {
        if (page.navigator)
            page.navigator.push(webScreen, { target: "/app" })
    }

    BusinessModel {
        id: figures
    }

    // Figures go stale behind other tabs: read them again whenever the tab is shown.
    Component.onCompleted: {
        if (visible)
            figures.load()
    }
    onVisibleChanged: {
        if (visible)
            figures.load()
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F5) {
            figures.load()
            event.accepted = true
        }
    }

    header: ScreenHeader {
        title: qsTr("Business")
        showsBack: false
        ToolButton {
            objectName: "reloadBusiness"
            icon.source: "qrc:/Ilvara/app/icons/refresh.svg"
            Accessible.name: qsTr("Refresh")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Refresh") + " (F5)"
            onClicked: figures.load()
        }
        ToolButton {
            objectName: "openFullSystem"
            icon.source: "qrc:/Ilvara/app/icons/open-in-browser.svg"
            Accessible.name: qsTr("Open the full system")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Open the full system")
            onClicked: page.openFullSystem()
        }
    }

    BusyIndicator {
        objectName: "businessLoading"
        anchors.centerIn: parent
        running: figures.loading
        visible: running
    }

    Flickable {
        id: scroller
        objectName: "businessList"
        anchors.fill: parent
        visible: !figures.loading
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: {
            if (contentY < -72)
                figures.load()
        }

        ColumnLayout {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(scroller.width - 32, 760)
            spacing: 12

            Label {
                objectName: "businessDay"
                text: figures.dayText
                textFormat: Text.PlainText
                font.pixelSize: 24
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            Label {
                objectName: "signedInAs"
                Layout.fillWidth: true
                text: figures.signedInText
                textFormat: Text.PlainText
                color: IlvaraTheme.onSurfaceVariant
                elide: Text.ElideRight
            }
            StatGrid {
                objectName: "localTiles"
                Layout.fillWidth: true
                namePrefix: "local"
                tiles: figures.localTiles
            }
            Label {
                text: qsTr("From this computer")
                font.pixelSize: 12
                color: IlvaraTheme.onSurfaceVariant
            }
            Label {
                Layout.topMargin: 8
                text: qsTr("Today by the hour")
                font.bold: true
            }
            HourlyChart {
                objectName: "hourlyChart"
                Layout.fillWidth: true
                Layout.topMargin: 4
                hours: figures.hourly
                maximum: figures.hourlyMax
                summary: figures.hourlySummary
            }

            Label {
                Layout.topMargin: 12
                text: qsTr("The whole shop")
                font.pixelSize: 20
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            StatGrid {
                objectName: "shopTiles"
                Layout.fillWidth: true
                visible: figures.hasShopFigures
                namePrefix: "shop"
                tiles: figures.shopTiles
            }
            BusyIndicator {
                objectName: "shopLoading"
                Layout.alignment: Qt.AlignHCenter
                running: figures.shopLoading && !figures.hasShopFigures
                visible: running
            }
            Pane {
                objectName: "shopMessageCard"
                Layout.fillWidth: true
                visible: !figures.hasShopFigures && !figures.shopLoading
                padding: 16
                background: Rectangle {
                    radius: 12
                    color: IlvaraTheme.surfaceVariant
                }
                Label {
                    objectName: "shopMessage"
                    width: parent.width
                    text: figures.shopMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: IlvaraTheme.onSurfaceVariant
                }
            }

            Label {
                Layout.topMargin: 12
                text: qsTr("Reports")
                font.pixelSize: 20
                font.bold: true
                Accessible.role: Accessible.Heading
            }
            Pane {
                Layout.fillWidth: true
                padding: 0
                background: Rectangle {
                    radius: 12
                    color: IlvaraTheme.surfaceVariant
                }
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    ReportEntry {
                        objectName: "dayEndPdf"
                        text: qsTr("Day-end summary")
                        secondary: qsTr("PDF, filed on this computer")
                        iconName: "pdf"
                        enabled: !figures.exporting
                        onClicked: figures.dayEndPdf()
                    }
                    Rule {}
                    ReportEntry {
                        objectName: "dayEndPrint"
                        text: qsTr("Print day-end on the till roll")
                        secondary: figures.unprintedText
                        iconName: "print"
                        onClicked: figures.dayEndPrint()
                    }
                    Rule {}
                    ReportEntry {
                        objectName: "salesExcel"
                        text: qsTr("Sales") + " — Excel"
                        iconName: "download"
                        enabled: !figures.exporting
                        onClicked: figures.salesExcel()
                    }
                    Rule {}
                    ReportEntry {
                        objectName: "salesCsv"
                        text: qsTr("Sales") + " — CSV"
                        iconName: "download"
                        enabled: !figures.exporting
                        onClicked: figures.salesCsv()
                    }
                    BusyIndicator {
                        objectName: "exportRunning"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 32
                        implicitHeight: 32
                        running: figures.exporting
                        visible: running
                    }
                    Rule {}
                    ReportEntry {
                        objectName: "stockCsv"
                        text: qsTr("Stock on hand") + " — CSV"
                        iconName: "inventory"
                        enabled: !figures.exporting
                        onClicked: figures.stockCsv()
                    }
                }
            }
        }
    }

    Component {
        id: webScreen
        WebSystemPage {}
    }

    component Rule: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        implicitHeight: 1
        color: IlvaraTheme.outlineVariant
    }
}
