import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The records that gave up after five attempts, each with the reason the
// server gave, and a way to try them all again.
Drawer {
    id: sheet
    objectName: "stuckSheet"

    property var items: []

    signal retry()

    // Shows the records as they are now.
    function show(items) {
        sheet.items = items
        sheet.open()
    }

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 40, (parent ? parent.height : 600) * 0.85)
    modal: true
    Overlay.modal: Rectangle {
        color: "#80000000"
    }
    focus: true
    onOpened: {
        flick.contentY = 0
        if (retryButton.visible)
            retryButton.forceActiveFocus(Qt.TabFocusReason)
        else
            flick.forceActiveFocus()
    }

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
                objectName: "stuckIntro"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: sheet.items.length === 0
                    ? qsTr("Everything in the queue is still being retried.")
                    : qsTr("These gave up after five attempts. The reason the server gave is below each one.")
                wrapMode: Text.Wrap
                font.pixelSize: 16
            }
            Repeater {
                model: sheet.items
                delegate: ColumnLayout {
                    id: entry
                    required property var modelData
                    required property int index
                    objectName: "stuck_" + entry.index
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 0
                    Label {
                        objectName: "stuckTitle"
                        Layout.fillWidth: true
                        text: entry.modelData.title
                        textFormat: Text.PlainText
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "stuckDetail"
                        Layout.fillWidth: true
                        text: entry.modelData.detail
                        textFormat: Text.PlainText
                        color: IlvaraTheme.error
                        wrapMode: Text.Wrap
                    }
                }
            }
            FilledButton {
                id: retryButton
                objectName: "retryStuck"
                Layout.topMargin: 8
                visible: sheet.items.length > 0
                text: qsTr("Try them all again")
                onClicked: {
                    sheet.close()
                    sheet.retry()
                }
            }
        }
    }
}
