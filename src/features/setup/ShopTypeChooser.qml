import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The 28 shop types as square tiles; the current one is filled. The grid takes
// the keyboard: arrows move the ring, Enter chooses.
FocusScope {
    id: chooser

    property bool showBack: false

    signal chosen(string id)
    signal back()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ToolButton {
                objectName: "shopTypeBack"
                visible: chooser.showBack
                icon.source: "qrc:/Ilvara/app/icons/arrow-back.svg"
                Accessible.name: qsTr("Go back")
                onClicked: chooser.back()
                Keys.onReturnPressed: chooser.back()
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "shopTypeTitle"
                    text: qsTr("Shop type")
                    font.pixelSize: 22
                    font.bold: true
                }
                Label {
                    text: qsTr("The screens change to suit it")
                    color: IlvaraTheme.onSurfaceVariant
                }
            }
        }

        GridView {
            id: grid
            objectName: "shopTypeGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            focus: true
            keyNavigationEnabled: true
            readonly property int columns: Math.max(1, Math.ceil(width / 160))
            cellWidth: Math.floor(width / columns)
            cellHeight: cellWidth
            model: Shop.types()
            currentIndex: Shop.indexOf(Shop.currentId)
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Shop type")
            ScrollBar.vertical: ScrollBar {}
            Keys.onReturnPressed: chooser.chosen(Shop.types()[grid.currentIndex].id)
            Keys.onEnterPressed: chooser.chosen(Shop.types()[grid.currentIndex].id)

            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                width: grid.cellWidth // qmllint disable unqualified
                height: grid.cellHeight // qmllint disable unqualified

                AbstractButton {
                    id: tile
                    objectName: "shopType_" + cell.modelData.id
                    readonly property bool current: cell.modelData.id === Shop.currentId
                    readonly property bool ringed: cell.GridView.view.activeFocus && cell.GridView.isCurrentItem
                    anchors.fill: parent
                    anchors.margins: 6
                    // The grid holds the keyboard; a tile never takes it away.
                    focusPolicy: Qt.NoFocus
                    Accessible.name: qsTr(cell.modelData.label)
                    // Qt 6.4's linter cannot follow an id across the delegate's
                    // boundary; the chooser is in scope when this runs.
                    onClicked: chooser.chosen(cell.modelData.id) // qmllint disable unqualified

                    background: Rectangle {
                        radius: 14
                        color: tile.current ? IlvaraTheme.primaryContainer
                             : (tile.down ? IlvaraTheme.surfaceVariant : "transparent")
                        border.width: tile.current || tile.ringed ? 3 : 1
                        border.color: tile.ringed ? IlvaraTheme.onSurface
                                    : (tile.current ? IlvaraTheme.primary : IlvaraTheme.outlineVariant)
                    }
                    contentItem: ColumnLayout {
                        spacing: 8
                        Item { Layout.fillHeight: true }
                        Icon {
                            Layout.alignment: Qt.AlignHCenter
                            iconName: "qrc:/icons/shop/" + cell.modelData.icon + ".svg"
                            size: Math.round(tile.width * 0.3)
                            color: tile.current ? IlvaraTheme.onPrimaryContainer : IlvaraTheme.primary
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.leftMargin: 6
                            Layout.rightMargin: 6
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr(cell.modelData.label)
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            color: tile.current ? IlvaraTheme.onPrimaryContainer : IlvaraTheme.onSurface
                        }
                        Item { Layout.fillHeight: true }
                    }
                }
            }
        }
    }
}
