import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Where the receipt printer is chosen and tuned: how it is reached, the paper,
// the copies, the drawer, and a test page. Every change is stored at once.
// Keys: Tab moves through the settings, Space or Enter changes one, Escape
// goes back.
Page {
    id: page
    objectName: "printerPage"

    readonly property PrinterSettingsModel settings: settingsModel

    function back() {
        if (page.StackView.view)
            page.StackView.view.pop()
    }
    // Scrolls the item with the keyboard into view when it is on this page.
    function showFocused() {
        const item = page.Window.activeFocusItem
        if (flick.height <= 0)
            return
        for (let up = item; up; up = up.parent) {
            if (up !== flick.contentItem)
                continue
            const at = item.mapToItem(flick.contentItem, 0, 0)
            const bottom = Math.max(0, flick.contentHeight - flick.height)
            if (at.y < flick.contentY)
                flick.contentY = Math.max(0, at.y - 16)
            else if (at.y + item.height > flick.contentY + flick.height)
                flick.contentY = Math.min(bottom, at.y + item.height - flick.height + 16)
            return
        }
    }

    PrinterSettingsModel {
        id: settingsModel
    }

    Keys.onEscapePressed: page.back()

    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            page.showFocused()
        }
    }

    header: ScreenHeader {
        title: qsTr("Printer")
        backObjectName: "printerBack"
        titleObjectName: "printerTitle"
        onBack: page.back()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: settingsModel.loading
        visible: running
    }

    Flickable {
        id: flick
        objectName: "printerFlick"
        anchors.fill: parent
        visible: !settingsModel.loading
        contentWidth: width
        contentHeight: body.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}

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
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: selected
                    onClicked: settingsModel.chooseKind("windows")
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
                OutlinedButton {
                    objectName: "kindNetwork"
                    // A name the shop knows from its router: the same in every language.
                    text: "WiFi / LAN"
                    font.capitalization: Font.MixedCase
                    selected: settingsModel.kind === "network"
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: selected
                    onClicked: settingsModel.chooseKind("network")
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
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
                    Accessible.name: text
                    onClicked: settingsModel.printTestPage()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
                OutlinedButton {
                    objectName: "openDrawer"
                    text: qsTr("Open the drawer")
                    enabled: settingsModel.configured && !settingsModel.busy
                    Accessible.name: text
                    onClicked: settingsModel.openDrawer()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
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
