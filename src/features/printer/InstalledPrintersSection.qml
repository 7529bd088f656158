import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The printers installed on this computer, the system's default marked; the
// one chosen is where receipts go.
ColumnLayout {
    id: section

    required property PrinterSettingsModel settings

    spacing: 0

    OptionRow {
        Layout.fillWidth: true
        title: qsTr("Printers on this computer")
        subtitle: qsTr("Install the printer's Windows driver first")
        ToolButton {
            objectName: "refreshInstalled"
            icon.source: "qrc:/Ilvara/app/icons/refresh.svg"
            Accessible.name: qsTr("Refresh")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Refresh")
            onClicked: section.settings.refreshInstalled()
        }
    }
    Repeater {
        model: section.settings.installedPrinters
        delegate: ChoiceRow {
            required property int index
            required property string name
            required subtitle
            required property bool chosen
            leftPadding: 8
            objectName: "installed_" + index
            text: name
            checked: chosen
            onClicked: section.settings.chooseInstalled(index) // qmllint disable unqualified
        }
    }
    Label {
        objectName: "noInstalledPrinters"
        Layout.fillWidth: true
        Layout.topMargin: 8
        visible: section.settings.installedPrinters.count === 0
        text: qsTr("No printers found. Plug the printer in, install its driver, then tap refresh.")
        color: IlvaraTheme.onSurfaceVariant
        wrapMode: Text.Wrap
    }
}
