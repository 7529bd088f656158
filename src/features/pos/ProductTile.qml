import QtQuick
import QtQuick.Controls
import Ilvara

// One product of the grid: name, price, stock and options.
AbstractButton {
    id: tile

    required property int index
    required property string name
    required property string price
    required property string stock
    required property bool outOfStock
    required property string options
    property bool current: false

    objectName: "product_" + tile.index
    Accessible.name: tile.name
    focusPolicy: Qt.NoFocus
    // The gap between tiles is the tile's own margin.
    topInset: 4
    bottomInset: 4
    leftInset: 4
    rightInset: 4
    padding: 14

    background: Rectangle {
        radius: IlvaraTheme.cardRadius
        color: tile.down ? IlvaraTheme.primaryContainer : IlvaraTheme.surfaceVariant
        border.width: tile.current ? 3 : 0
        border.color: IlvaraTheme.primary
    }

    // The name at the top; price, stock and options at the foot. Anchors
    // rather than a layout: there are dozens of tiles on the first screen.
    contentItem: Item {
        Text {
            objectName: "productName"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            text: tile.name
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.bold: true
            maximumLineCount: 3
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: IlvaraTheme.onSurface
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: 4
            Text {
                width: parent.width
                text: tile.price
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: IlvaraTheme.primary
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: tile.stock !== ""
                text: tile.stock
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: tile.outOfStock ? IlvaraTheme.error : IlvaraTheme.onSurfaceVariant
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                visible: tile.options !== ""
                text: tile.options
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: IlvaraTheme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
    }
}
