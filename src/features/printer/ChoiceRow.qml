import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One printer to choose: its name, a secondary line, and a mark while it is
// the chosen one. Space or Enter chooses it.
RadioDelegate {
    id: choice

    property string subtitle

    Layout.fillWidth: true
    leftPadding: 8
    // Marked by the stored configuration only, never by the click itself.
    checkable: false
    autoExclusive: false
    focusPolicy: Qt.StrongFocus
    Accessible.name: choice.text
    Accessible.description: choice.subtitle
    Keys.onReturnPressed: choice.clicked()
    Keys.onEnterPressed: choice.clicked()

    contentItem: ColumnLayout {
        spacing: 2
        Label {
            Layout.fillWidth: true
            // Clear of the mark at the row's end.
            Layout.rightMargin: choice.indicator ? choice.indicator.width + choice.spacing : 0
            text: choice.text
            font.pixelSize: 16
            elide: Text.ElideRight
        }
        Label {
            objectName: "choiceSubtitle"
            Layout.fillWidth: true
            visible: choice.subtitle !== ""
            text: choice.subtitle
            color: IlvaraTheme.onSurfaceVariant
            elide: Text.ElideRight
        }
    }
}
