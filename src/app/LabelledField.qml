import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// A compact outlined text field with its label above and a hint below.
ColumnLayout {
    id: root

    property alias label: caption.text
    property alias hint: hintLine.text
    property alias field: input
    property alias text: input.text

    signal textEdited(string text)
    signal accepted()

    spacing: 4

    Label {
        id: caption
        color: input.activeFocus ? IlvaraTheme.primary : IlvaraTheme.onSurfaceVariant
        font.pixelSize: 13
    }
    TextField {
        id: input
        Layout.fillWidth: true
        Accessible.name: caption.text
        onTextEdited: root.textEdited(text)
        onAccepted: root.accepted()
        topPadding: 10
        bottomPadding: 10
        leftPadding: 12
        rightPadding: 12
        background: Rectangle {
            implicitHeight: 44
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
