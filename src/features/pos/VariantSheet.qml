import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The product's variants from the bottom edge; an out-of-stock one cannot be chosen.
Drawer {
    id: sheet
    objectName: "variantSheet"

    property ProductEntry entry
    property bool chosen: false
    // Open or opening, not on its way out: it has the keyboard.
    property bool asking: false

    function choose(index) {
        sheet.chosen = true
        sheet.close()
        sheet.entry.chooseVariant(index)
    }

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 24, (parent ? parent.height : 600) * 0.8)
    modal: true
    // The same dimming in both themes (the style's own is light in the dark theme).
    Overlay.modal: Rectangle {
        color: "#80000000"
    }
    focus: true
    onAboutToShow: {
        sheet.chosen = false
        sheet.asking = true
    }
    onAboutToHide: sheet.asking = false
    onOpened: {
        list.currentIndex = 0
        list.forceActiveFocus()
    }
    onClosed: {
        if (!sheet.chosen)
            sheet.entry.cancel()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Label {
            Layout.fillWidth: true
            text: sheet.entry ? sheet.entry.productName : ""
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
        }
        ListView {
            id: list
            objectName: "variantList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            keyNavigationEnabled: true
            model: sheet.entry ? sheet.entry.variants : []
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "variant_" + row.index
                width: ListView.view.width
                enabled: row.modelData.enabled
                highlighted: ListView.isCurrentItem
                Accessible.name: row.modelData.title
                onClicked: sheet.choose(row.index) // qmllint disable unqualified
                Keys.onReturnPressed: row.clicked()
                Keys.onEnterPressed: row.clicked()
                contentItem: RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            elide: Text.ElideRight
                        }
                        Label {
                            visible: text !== ""
                            text: row.modelData.subtitle
                            textFormat: Text.PlainText
                            color: row.modelData.enabled ? IlvaraTheme.onSurfaceVariant : IlvaraTheme.error
                        }
                    }
                    Label {
                        text: row.modelData.price
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                    }
                }
            }
        }
    }
}
