import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One held bill: its label, seats, total and how long it has been open,
// coloured by age (calm, then attention from 20 minutes, then late from an hour).
AbstractButton {
    id: tile

    // The tile's row of OrderTiles: label, seats, total, age, level and kitchen.
    required property var order

    readonly property color fill: tile.order.level === OrderTiles.Late ? IlvaraTheme.errorContainer
                                : tile.order.level === OrderTiles.Attention ? IlvaraTheme.tertiaryContainer
                                : IlvaraTheme.secondaryContainer
    readonly property color ink: tile.order.level === OrderTiles.Late ? IlvaraTheme.onErrorContainer
                               : tile.order.level === OrderTiles.Attention ? IlvaraTheme.onTertiaryContainer
                               : IlvaraTheme.onSecondaryContainer

    Accessible.name: tile.order.label
    padding: 12

    background: Rectangle {
        radius: IlvaraTheme.cardRadius
        color: tile.fill
        opacity: tile.down ? 0.8 : 1
        border.width: tile.visualFocus ? 3 : 0
        border.color: IlvaraTheme.primary
    }

    contentItem: ColumnLayout {
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "orderLabel"
                Layout.fillWidth: true
                text: tile.order.label
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.bold: true
                elide: Text.ElideRight
                color: tile.ink
            }
            Icon {
                objectName: "kitchenMark"
                visible: tile.order.kitchen
                iconName: "kitchen"
                color: tile.ink
            }
        }
        Label {
            visible: tile.order.seats !== ""
            text: tile.order.seats
            textFormat: Text.PlainText
            color: tile.ink
        }
        Item {
            Layout.fillHeight: true
        }
        Label {
            text: tile.order.total
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: tile.ink
        }
        Label {
            objectName: "orderAge"
            text: tile.order.age
            textFormat: Text.PlainText
            color: tile.ink
        }
    }
}
