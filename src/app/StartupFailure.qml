import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown instead of the till when the start failed: what failed and where the
// file is. Nothing is changed on disk.
ApplicationWindow {
    id: window

    required property string what
    required property string file

    title: "Ilvara"
    x: 10
    y: 10
    width: 720
    height: 360
    visible: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 16

        Label {
            text: "Ilvara could not start."
            font.pixelSize: 24
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            text: window.what
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: window.file !== ""
            text: "The file is " + window.file + "\nIt has been left exactly as it was, so it can be copied or repaired."
            wrapMode: Text.WrapAnywhere
        }
        TextField {
            Layout.fillWidth: true
            visible: window.file !== ""
            readOnly: true
            selectByMouse: true
            text: window.file
        }
        Item { Layout.fillHeight: true }
        Button {
            Layout.alignment: Qt.AlignRight
            text: "Close"
            onClicked: Qt.quit()
        }
    }
}
