import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Stands in for a tab's screen that is still being built: the tab's name and icon.
Page {
    id: page

    // "sell", "business", "people" or "files".
    property string tabKey
    readonly property string screenTitle: tabs.labels[page.tabKey] ?? ""

    HomeModel {
        id: tabs
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignHCenter
            iconName: page.tabKey
            size: 64
            color: IlvaraTheme.outline
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.screenTitle
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.bold: true
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Nothing here yet")
            color: IlvaraTheme.onSurfaceVariant
        }
    }
}
