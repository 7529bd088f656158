import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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
    padding: 10

    background: Rectangle {
        radius: IlvaraTheme.cardRadius
        color: tile.down ? IlvaraTheme.primaryContainer : IlvaraTheme.surfaceVariant
        border.width: tile.current ? 3 : 0
        border.color: IlvaraTheme.primary
    }

    contentItem: ColumnLayout {
        spacing: 4
        Text {
            objectName: "productName"
            Layout.fillWidth: true
            text: tile.name
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.bold: true
            maximumLineCount: 3
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: IlvaraTheme.onSurface
        }
        Item {
            Layout.fillHeight: true
        }
        Text {
            Layout.fillWidth: true
            text: tile.price
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: IlvaraTheme.primary
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            visible: tile.stock !== ""
            text: tile.stock
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: tile.outOfStock ? IlvaraTheme.error : IlvaraTheme.onSurfaceVariant
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            visible: tile.options !== ""
            text: tile.options
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: IlvaraTheme.onSurfaceVariant
            elide: Text.ElideRight
        }
    }
}
