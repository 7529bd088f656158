import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// How each receipt comes out, whichever printer it goes to: the paper width,
// the copies, the cash drawer and the local scripts.
ColumnLayout {
    id: options

    required property PrinterSettingsModel settings

    spacing: 12

    OptionRow {
        Layout.fillWidth: true
        title: qsTr("Paper width")
        ComboBox {
            objectName: "paperWidth"
            // The widths are printed on the rolls as they are here, in every language.
            model: ["58 mm", "80 mm"]
            currentIndex: options.settings.paperMm === 58 ? 0 : 1
            Accessible.name: qsTr("Paper width")
            onActivated: (index) => options.settings.setPaperMm(index === 0 ? 58 : 80)
        }
    }
    OptionRow {
        Layout.fillWidth: true
        title: qsTr("Copies of each receipt")
        subtitle: qsTr("Two is usual where the shop keeps one")
        ComboBox {
            objectName: "copies"
            model: [1, 2, 3]
            currentIndex: options.settings.copies - 1
            displayText: String(options.settings.copies)
            Accessible.name: qsTr("Copies of each receipt")
            onActivated: (index) => options.settings.setCopies(index + 1)
        }
    }
    OptionRow {
        Layout.fillWidth: true
        title: qsTr("Open the cash drawer on cash sales")
        subtitle: qsTr("Needs a drawer wired into the printer")
        Switch {
            objectName: "drawerSwitch"
            checked: options.settings.drawer
            Accessible.name: qsTr("Open the cash drawer on cash sales")
            onToggled: options.settings.setDrawer(checked)
        }
    }
    OptionRow {
        Layout.fillWidth: true
        title: qsTr("Print Sinhala and Tamil text")
        subtitle: qsTr("Lines in Sinhala or Tamil are printed as pictures. Slower on Bluetooth printers.")
        Switch {
            objectName: "localScriptsSwitch"
            checked: options.settings.localScripts
            Accessible.name: qsTr("Print Sinhala and Tamil text")
            onToggled: options.settings.setLocalScripts(checked)
        }
    }
}
