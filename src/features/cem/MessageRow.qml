import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One message of the log: its channel's icon (in the error colour when it
// did not go), the phone number, two lines of the text and when it was tried.
ItemDelegate {
    id: row

    required property var modelData
    required property int index

    objectName: "message_" + row.index
    width: row.ListView.view ? row.ListView.view.width : implicitWidth
    focusPolicy: Qt.NoFocus
    leftPadding: 16
    rightPadding: 16
    highlighted: row.ListView.isCurrentItem && row.ListView.view.activeFocus
    Accessible.name: row.modelData.phone

    contentItem: RowLayout {
        spacing: 16
        Icon {
            objectName: "messageIcon"
            Layout.alignment: Qt.AlignTop
            iconName: "qrc:/Ilvara/features/cem/icons/" + row.modelData.icon + ".svg"
            color: row.modelData.failed ? IlvaraTheme.error : IlvaraTheme.primary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "messagePhone"
                Layout.fillWidth: true
                text: row.modelData.phone
                textFormat: Text.PlainText
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Label {
                objectName: "messageBody"
                Layout.fillWidth: true
                text: row.modelData.body
                textFormat: Text.PlainText
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Label {
            objectName: "messageTime"
            Layout.alignment: Qt.AlignTop
            text: row.modelData.time
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: IlvaraTheme.onSurfaceVariant
        }
    }

    // The divider under each row.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: IlvaraTheme.outlineVariant
    }
}
