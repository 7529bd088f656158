import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One report on the business screen: its name, an optional line under it,
// run by click, Enter or Space.
ItemDelegate {
    id: entry

    property string secondary
    property string iconName

    Layout.fillWidth: true
    Accessible.name: text
    Accessible.description: secondary
    Keys.onReturnPressed: entry.clicked()
    Keys.onEnterPressed: entry.clicked()

    contentItem: RowLayout {
        spacing: 14
        Icon {
            iconName: entry.iconName
            size: 22
            color: IlvaraTheme.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: entry.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: entry.secondary
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: IlvaraTheme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
        Icon {
            iconName: "chevron-right"
            size: 20
            color: IlvaraTheme.onSurfaceVariant
        }
    }
}
