import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Where the receipt printer is chosen and tuned: how it is reached, the paper,
// the copies, the drawer, and a test page. Every change is stored at once.
// Keys: Tab moves through the settings, Space or Enter changes one, Escape
// goes back.
StackPage {
    id: page
    objectName: "printerPage"

    readonly property PrinterSettingsModel settings: settingsModel

    PrinterSettingsModel {
        id: settingsModel
    }

    title: qsTr("Printer")
    backObjectName: "printerBack"
    titleObjectName: "printerTitle"

    BusyIndicator {
        anchors.centerIn: parent
        running: settingsModel.loading
        visible: running
    }

    FormFlickable {
        id: flick
        objectName: "printerFlick"
        anchors.fill: parent
        visible: !settingsModel.loading
        contentHeight: body.implicitHeight + 48

        ColumnLayout {
            id: body
            objectName: "printerBody"
            x: (flick.width - width) / 2
            y: 24
            width: Math.min(flick.width - 32, 640)
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                OutlinedButton {
                    id: usbChoice
                    objectName: "kindWindows"
                    text: qsTr("USB printer")
                    font.capitalization: Font.MixedCase
                    selected: settingsModel.kind === "windows"
                    focus: true
                    Accessible.checkable: true
                    Accessible.checked: selected
                    onClicked: settingsModel.chooseKind("windows")
                }
                OutlinedButton {
                    objectName: "kindNetwork"
                    // A name the shop knows from its router: the same in every language.
                    text: "WiFi / LAN"
                    font.capitalization: Font.MixedCase
                    selected: settingsModel.kind === "network"
                    Accessible.checkable: true
                    Accessible.checked: selected
                    onClicked: settingsModel.chooseKind("network")
                }
            }

            InstalledPrintersSection {
                objectName: "installedSection"
                Layout.fillWidth: true
                visible: settingsModel.kind === "windows"
                settings: settingsModel
            }
            NetworkPrinterSection {
                objectName: "networkSection"
                Layout.fillWidth: true
                visible: settingsModel.kind === "network"
                settings: settingsModel
            }
            PairedPrintersSection {
                objectName: "pairedSection"
                Layout.fillWidth: true
                visible: settingsModel.kind === "bluetooth"
                settings: settingsModel
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: IlvaraTheme.outlineVariant
            }

            PrintOptions {
                Layout.fillWidth: true
                settings: settingsModel
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
                FilledButton {
                    objectName: "printTestPage"
                    Layout.fillWidth: true
                    text: qsTr("Print a test page")
                    enabled: settingsModel.configured && !settingsModel.busy
                    onClicked: settingsModel.printTestPage()
                }
                OutlinedButton {
                    objectName: "openDrawer"
                    text: qsTr("Open the drawer")
                    enabled: settingsModel.configured && !settingsModel.busy
                    onClicked: settingsModel.openDrawer()
                }
            }
        }
    }

    Component.onCompleted: {
        settingsModel.open()
        usbChoice.forceActiveFocus()
        // Nothing is laid out yet: whatever the focus scrolled to is no place.
        flick.contentY = 0
    }
}
