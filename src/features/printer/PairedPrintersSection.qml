import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The Bluetooth printers this computer is paired with, listed on request.
ColumnLayout {
    id: section

    required property PrinterSettingsModel settings

    spacing: 0

    OptionRow {
        Layout.fillWidth: true
        title: qsTr("Paired printers")
        subtitle: qsTr("Pair the printer in Android Bluetooth settings first")
        // One place for both, so the row does not move when they swap.
        Item {
            implicitWidth: 48
            implicitHeight: 48
            BusyIndicator {
                objectName: "pairedSearching"
                anchors.centerIn: parent
                width: 40
                height: 40
                visible: section.settings.searching
                running: visible
            }
            ToolButton {
                objectName: "findPaired"
                anchors.centerIn: parent
                visible: !section.settings.searching
                icon.source: "qrc:/Ilvara/app/icons/refresh.svg"
                Accessible.name: qsTr("Refresh")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Refresh")
                onClicked: section.settings.findPaired()
            }
        }
    }
    Repeater {
        model: section.settings.pairedPrinters
        delegate: ChoiceRow {
            required property int index
            required property string name
            required subtitle
            required property bool chosen
            leftPadding: 8
            objectName: "paired_" + index
            text: name
            checked: chosen
            onClicked: section.settings.choosePaired(index) // qmllint disable unqualified
        }
    }
    Label {
        objectName: "noPairedPrinters"
        Layout.fillWidth: true
        Layout.topMargin: 8
        visible: section.settings.pairedPrinters.count === 0 && !section.settings.searching
        text: qsTr("Tap refresh to list the printers this computer is already paired with.")
        color: IlvaraTheme.onSurfaceVariant
        wrapMode: Text.Wrap
    }
}
