import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One stored sale, tall from the bottom edge: its lines and total, and its
// receipt again (a duplicate on paper, a PDF, shared, by SMS when the
// customer has a phone). Escape or a tap outside closes it.
Drawer {
    id: sheet
    objectName: "saleSheet"

    readonly property SaleSheetModel sale: details
    // Closed again, whichever way.
    signal dismissed()

    // Opens the sale stored under `localId`; nothing happens when there is none.
    function show(localId) {
        if (details.load(localId))
            sheet.open()
    }

    SaleSheetModel {
        id: details
    }

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 40, (parent ? parent.height : 600) * 0.9)
    modal: true
    // The same dimming in both themes (the style's own is light in the dark theme).
    Overlay.modal: Rectangle {
        color: "#80000000"
    }
    focus: true
    onOpened: {
        flick.contentY = 0
        reprintButton.forceActiveFocus()
    }
    onClosed: sheet.dismissed()

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: 20
        anchors.bottomMargin: 20
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: Math.max(16, (flick.width - width) / 2)
            width: Math.min(flick.width - 32, 720)
            spacing: 8

            Label {
                objectName: "sheetReference"
                Layout.fillWidth: true
                text: details.reference
                textFormat: Text.PlainText
                font.pixelSize: 26
                font.bold: true
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                objectName: "sheetWhen"
                text: details.when
                textFormat: Text.PlainText
                color: IlvaraTheme.onSurfaceVariant
            }
            Label {
                objectName: "sheetNotSynced"
                visible: !details.synced
                text: qsTr("Not synced yet")
                color: IlvaraTheme.tertiary
            }

            Repeater {
                model: details.lines
                delegate: RowLayout {
                    id: line
                    required property var modelData
                    required property int index
                    objectName: "sheetLine_" + line.index
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            text: line.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            wrapMode: Text.Wrap
                        }
                        Label {
                            objectName: "lineDetail"
                            text: line.modelData.detail
                            textFormat: Text.PlainText
                            color: IlvaraTheme.onSurfaceVariant
                        }
                    }
                    Label {
                        objectName: "lineAmount"
                        text: line.modelData.amount
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 1
                color: IlvaraTheme.outlineVariant
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Total")
                    font.pixelSize: 18
                    font.bold: true
                }
                Label {
                    objectName: "sheetTotal"
                    text: details.totalText
                    textFormat: Text.PlainText
                    font.pixelSize: 26
                    font.bold: true
                }
            }

            // The receipt did not print: why, and printing it again.
            RowLayout {
                objectName: "sheetPrintProblem"
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: details.printProblem !== ""
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    text: details.printProblem
                    wrapMode: Text.Wrap
                    color: IlvaraTheme.error
                }
                OutlinedButton {
                    objectName: "sheetPrintAgain"
                    text: qsTr("Print again")
                    icon.source: "qrc:/Ilvara/app/icons/print.svg"
                    onClicked: details.printAgain()
                }
            }

            // Wide enough: one row; narrow: two buttons a row.
            GridLayout {
                objectName: "sheetActions"
                Layout.fillWidth: true
                Layout.topMargin: 8
                columns: column.width >= 560 ? 4 : 2
                columnSpacing: 8
                rowSpacing: 8
                OutlinedButton {
                    id: reprintButton
                    objectName: "reprintButton"
                    text: qsTr("Reprint")
                    icon.source: "qrc:/Ilvara/app/icons/print.svg"
                    onClicked: details.reprint()
                }
                OutlinedButton {
                    objectName: "sheetPdfButton"
                    text: qsTr("PDF")
                    icon.source: "qrc:/Ilvara/app/icons/pdf.svg"
                    onClicked: details.pdf(false)
                }
                OutlinedButton {
                    objectName: "sheetShareButton"
                    text: qsTr("Share")
                    icon.source: "qrc:/Ilvara/app/icons/share.svg"
                    onClicked: details.pdf(true)
                }
                OutlinedButton {
                    objectName: "sheetSmsButton"
                    visible: details.hasPhone
                    text: qsTr("SMS")
                    icon.source: "qrc:/Ilvara/app/icons/sms.svg"
                    onClicked: details.sms()
                }
            }
        }
    }
}
