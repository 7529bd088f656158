import QtQuick
import QtQuick.Controls
import Ilvara

// A line of the printer settings: a title, an optional secondary line, and at
// its end the control that changes it (the children). Plain positioning, so
// wrapped lines always give the row its height.
Item {
    id: row

    property string title
    property string subtitle
    default property alias trailing: trailingRow.data

    implicitHeight: Math.max(texts.implicitHeight, trailingRow.implicitHeight)

    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: trailingRow.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Label {
            width: texts.width
            text: row.title
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }
        Label {
            width: texts.width
            visible: row.subtitle !== ""
            text: row.subtitle
            color: IlvaraTheme.onSurfaceVariant
            wrapMode: Text.Wrap
        }
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
