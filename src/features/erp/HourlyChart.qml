import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Today's takings by hour as 24 bars, so the rush hours show at a glance.
ColumnLayout {
    id: chart

    property var hours: []
    property real maximum: 0
    property string summary

    spacing: 4
    Accessible.role: Accessible.Chart
    Accessible.name: summary

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 96
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: IlvaraTheme.outlineVariant
        }
        Row {
            id: bars
            anchors.fill: parent
            spacing: 3
            Repeater {
                model: chart.hours
                delegate: Item {
                    required property real modelData
                    required property int index
                    width: (bars.width - bars.spacing * 23) / 24 // qmllint disable unqualified
                    height: bars.height // qmllint disable unqualified
                    Rectangle {
                        objectName: "hourBar_" + parent.index
                        anchors.bottom: parent.bottom
                        width: parent.width
                        radius: 2
                        height: chart.maximum > 0 // qmllint disable unqualified
                                ? Math.max(parent.modelData > 0 ? 3 : 0, parent.height * parent.modelData / chart.maximum) : 0
                        color: IlvaraTheme.primary
                    }
                }
            }
        }
    }
    Row {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: 8
            delegate: Label {
                required property int index
                width: chart.width / 8 // qmllint disable unqualified
                text: String(index * 3).padStart(2, "0")
                font.pixelSize: 11
                color: IlvaraTheme.onSurfaceVariant
            }
        }
    }
    Label {
        objectName: "hourlySummary"
        Layout.fillWidth: true
        text: chart.summary
        font.pixelSize: 12
        color: IlvaraTheme.onSurfaceVariant
        wrapMode: Text.Wrap
    }
}
