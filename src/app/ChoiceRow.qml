import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One of a few choices: its name, a line under it, and a mark at the row's
// end while it is the chosen one. The mark follows the stored choice, never
// the click itself. Space or Enter chooses; the arrows walk the rows.
RadioDelegate {
    id: choice

    property string subtitle

    Layout.fillWidth: true
    checkable: false
    autoExclusive: false
    focusPolicy: Qt.StrongFocus
    Accessible.name: choice.text
    Accessible.description: choice.subtitle
    Keys.onReturnPressed: choice.clicked()
    Keys.onEnterPressed: choice.clicked()
    Keys.onDownPressed: choice.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: choice.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    contentItem: ColumnLayout {
        spacing: 2
        Label {
            Layout.fillWidth: true
            // Clear of the mark at the row's end.
            rightPadding: choice.indicator ? choice.indicator.width + choice.spacing : 0
            text: choice.text
            textFormat: Text.PlainText
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "choiceSubtitle"
            Layout.fillWidth: true
            rightPadding: choice.indicator ? choice.indicator.width + choice.spacing : 0
            visible: choice.subtitle !== ""
            text: choice.subtitle
            textFormat: Text.PlainText
            color: IlvaraTheme.onSurfaceVariant
            wrapMode: Text.Wrap
        }
    }
}
