import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One saved document in the Files list: its kind's icon, title, time and size,
// and a "⋮" button for its actions. Lit while it is the list's current row and
// the list has the keyboard.
ItemDelegate {
    id: row

    required property int index
    // The document's record id: what open, share and delete act on.
    required property var key
    required property string iconName
    required property string title
    required property string subtitle

    signal openRequested(var key)
    signal menuRequested(int index)

    objectName: "file_" + row.index
    width: row.ListView.view ? row.ListView.view.width : implicitWidth
    focusPolicy: Qt.NoFocus
    leftPadding: 16
    rightPadding: 8
    highlighted: row.ListView.isCurrentItem && row.ListView.view.activeFocus
    Accessible.name: row.title
    onClicked: row.openRequested(row.key)

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.menuRequested(row.index)
    }

    contentItem: RowLayout {
        spacing: 16
        Icon {
            objectName: "fileIcon"
            iconName: row.iconName
            color: IlvaraTheme.primary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "fileTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 16
            }
            Label {
                objectName: "fileSubtitle"
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: IlvaraTheme.onSurfaceVariant
            }
        }
        ToolButton {
            objectName: "fileMenu_" + row.index
            icon.source: "qrc:/Ilvara/app/icons/more-vert.svg"
            focusPolicy: Qt.NoFocus
            Accessible.name: qsTr("More options")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("More options")
            onClicked: row.menuRequested(row.index)
        }
    }

    // The thin separator under each row.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: IlvaraTheme.outlineVariant
    }
}
