import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// No product to show: say how to fetch the catalogue. Pulling it down fetches too.
Flickable {
    id: panel

    signal fetchRequested()

    contentHeight: height + 1
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: {
        if (panel.verticalOvershoot < -72)
            panel.fetchRequested()
    }

    ColumnLayout {
        width: Math.min(panel.width - 48, 440)
        x: (panel.width - width) / 2
        y: Math.max(24, (panel.height - height) / 2)
        spacing: 12

        // A picture for the eye only: the sentences below say it all.
        Icon {
            Layout.alignment: Qt.AlignHCenter
            Accessible.ignored: true
            iconName: "inventory"
            size: 64
            color: IlvaraTheme.outline
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No products on this computer yet")
            font.pixelSize: 20
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Pull down to fetch the catalogue from the server. Once it is here you can sell with no connection at all.")
            color: IlvaraTheme.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        OutlinedButton {
            objectName: "fetchProducts"
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Fetch products")
            icon.source: "qrc:/Ilvara/app/icons/download.svg"
            Accessible.name: qsTr("Fetch products")
            leftPadding: 20
            rightPadding: 20
            onClicked: panel.fetchRequested()
        }
    }
}
