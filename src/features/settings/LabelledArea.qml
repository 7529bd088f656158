import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// A text of a line or two, with its label above and a hint below. Tab
// leaves it (it never types a tab); Enter starts a new line.
ColumnLayout {
    id: root

    property alias label: caption.text
    property alias hint: hintLine.text
    property alias text: input.text
    property alias area: input

    spacing: 4

    FontMetrics {
        id: lines
        font: input.font
    }
    Label {
        id: caption
        color: input.activeFocus ? IlvaraTheme.primary : IlvaraTheme.onSurfaceVariant
        font.pixelSize: 13
    }
    TextArea {
        id: input
        Layout.fillWidth: true
        // Room for two lines from the start.
        Layout.minimumHeight: 2 * lines.height + topPadding + bottomPadding
        wrapMode: TextEdit.Wrap
        Accessible.name: caption.text
        topPadding: 10
        bottomPadding: 10
        leftPadding: 12
        rightPadding: 12
        Keys.onTabPressed: input.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: input.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        background: Rectangle {
            radius: 8
            color: "transparent"
            border.width: input.activeFocus ? 2 : 1
            border.color: input.activeFocus ? IlvaraTheme.primary : IlvaraTheme.outline
        }
    }
    Label {
        id: hintLine
        Layout.fillWidth: true
        visible: text !== ""
        color: IlvaraTheme.onSurfaceVariant
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
