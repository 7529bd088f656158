import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Shown instead of the till when the start failed: what failed and where the
// file is. Nothing is changed on disk.
ApplicationWindow {
    id: window

    required property string what
    required property string file
    // In English, Sinhala and Tamil, one line each.
    required property string heading
    required property string fileNote
    required property string closeText

    title: "Ilvara"
    x: 10
    y: 10
    width: 720
    height: 480
    visible: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: window.heading
            wrapMode: Text.Wrap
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
            text: window.fileNote
            wrapMode: Text.Wrap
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
            text: window.closeText
            Accessible.name: text
            onClicked: Qt.quit()
        }
    }
}
