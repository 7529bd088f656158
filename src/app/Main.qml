import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

ApplicationWindow {
    id: window
    title: "Ilvara"
    x: 10
    y: 10
    width: 1366
    height: 800
    visible: true

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Ilvara"
            font.pixelSize: 40
            font.bold: true
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("ERP · POS · Customers")
            font.pixelSize: 20
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Shop.current.name
        }
    }
}
