import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// A line of the printer settings: a title, an optional secondary line, and at
// its end the control that changes it (the children).
RowLayout {
    id: row

    property string title
    property string subtitle
    property string titleObjectName
    default property alias trailing: trailingRow.data

    spacing: 16
    // As tall as its lines, whatever room the column around it has to spare.
    Layout.fillHeight: false

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            objectName: row.titleObjectName
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: row.subtitle !== ""
            text: row.subtitle
            color: IlvaraTheme.onSurfaceVariant
            wrapMode: Text.Wrap
        }
    }
    RowLayout {
        id: trailingRow
        Layout.fillHeight: false
        Layout.alignment: Qt.AlignVCenter
        spacing: 0
    }
}
