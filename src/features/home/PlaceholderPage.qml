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
    // Shows a settings button that opens the settings screen.
    property bool offersSettings: false

    signal settingsRequested()

    HomeModel {
        id: tabs
    }

    ToolButton {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        visible: page.offersSettings
        icon.source: "qrc:/Ilvara/app/icons/settings.svg"
        Accessible.name: qsTr("Settings")
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Settings")
        onClicked: page.settingsRequested()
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
