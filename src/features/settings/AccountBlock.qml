import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Who is signed in: a round badge with the name's first letter, the name, the
// business and role, and in small text the server the till talks to.
RowLayout {
    id: block

    property string badge
    property string name
    property string line
    property string server

    spacing: 16

    Rectangle {
        Layout.leftMargin: 16
        implicitWidth: 56
        implicitHeight: 56
        radius: 28
        color: IlvaraTheme.primaryContainer
        Label {
            objectName: "accountBadge"
            anchors.centerIn: parent
            text: block.badge
            textFormat: Text.PlainText
            font.pixelSize: 24
            font.bold: true
            color: IlvaraTheme.onPrimaryContainer
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            objectName: "accountName"
            Layout.fillWidth: true
            text: block.name
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
        }
        Label {
            objectName: "accountLine"
            Layout.fillWidth: true
            visible: text !== ""
            text: block.line
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
        Label {
            objectName: "accountServer"
            Layout.fillWidth: true
            text: block.server
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: IlvaraTheme.onSurfaceVariant
            elide: Text.ElideMiddle
        }
    }
}
