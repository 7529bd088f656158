import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One archive on this computer: its file name and size. Lit while it is the
// list's current row and the list has the keyboard.
ItemDelegate {
    id: row

    required property int index
    required property string name
    required property string size
    required property string path
    required property string question

    signal chosen(string path, string question)

    objectName: "archive_" + row.index
    width: row.ListView.view ? row.ListView.view.width : implicitWidth
    focusPolicy: Qt.NoFocus
    leftPadding: 16
    rightPadding: 16
    highlighted: row.ListView.isCurrentItem && row.ListView.view.activeFocus
    Accessible.name: row.name
    onClicked: {
        if (row.ListView.view)
            row.ListView.view.currentIndex = row.index
        row.chosen(row.path, row.question)
    }

    contentItem: RowLayout {
        spacing: 16
        Icon {
            iconName: "backup"
            color: IlvaraTheme.primary
        }
        Label {
            objectName: "archiveName"
            Layout.fillWidth: true
            text: row.name
            elide: Text.ElideMiddle
        }
        Label {
            objectName: "archiveSize"
            text: row.size
            color: IlvaraTheme.onSurfaceVariant
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: IlvaraTheme.outlineVariant
    }
}
