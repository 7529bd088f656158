import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One way of sending messages: a radio mark, its name and what it means.
RadioDelegate {
    id: choice

    property string title
    property string explanation

    Layout.fillWidth: true
    // The mark follows the stored channel, not the click.
    checkable: false
    // The labels are drawn below; as the text it puts the mark at the end.
    text: choice.title
    Accessible.name: choice.title
    Accessible.description: choice.explanation
    Keys.onReturnPressed: choice.clicked()
    Keys.onEnterPressed: choice.clicked()
    Keys.onDownPressed: choice.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: choice.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    contentItem: ColumnLayout {
        spacing: 2
        Label {
            Layout.fillWidth: true
            rightPadding: choice.indicator.width + choice.spacing
            text: choice.title
            textFormat: Text.PlainText
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            rightPadding: choice.indicator.width + choice.spacing
            text: choice.explanation
            textFormat: Text.PlainText
            color: IlvaraTheme.onSurfaceVariant
            wrapMode: Text.Wrap
        }
    }
}
