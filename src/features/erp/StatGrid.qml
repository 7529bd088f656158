import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Figures as tiles, two to a row: the icon, the value large and bold on one
// line, the label small and muted under it.
// A positioner, not a GridLayout: in Qt 6.4 a GridLayout behind a tab not yet
// shown left its tiles unplaced, one on top of the other.
Grid {
    id: grid

    // Each tile: label, value, icon.
    property var tiles: []
    property string namePrefix: "stat"
    readonly property real tileWidth: Math.max(0, (width - columnSpacing) / 2)

    columns: 2
    columnSpacing: 12
    rowSpacing: 12
    // The page gives the width; the tiles share it.
    Layout.preferredWidth: 0

    Repeater {
        model: grid.tiles
        delegate: Pane {
            id: statTile
            required property var modelData
            required property int index
            objectName: grid.namePrefix + "_" + index // qmllint disable unqualified
            width: grid.tileWidth // qmllint disable unqualified
            padding: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.label + ": " + modelData.value
            background: Rectangle {
                radius: 12
                color: IlvaraTheme.surfaceVariant
            }
            RowLayout {
                anchors.fill: parent
                spacing: 12
                Icon {
                    iconName: statTile.modelData.icon
                    size: 28
                    color: IlvaraTheme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: grid.namePrefix + "Value_" + statTile.index // qmllint disable unqualified
                        Layout.fillWidth: true
                        text: statTile.modelData.value
                        textFormat: Text.PlainText
                        font.pixelSize: 22
                        font.bold: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Label {
                        Layout.fillWidth: true
                        text: statTile.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: IlvaraTheme.onSurfaceVariant
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
