import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One entry of the settings list: an icon, a title and up to two lines under
// it, and a mark at the end. Arrows and Tab walk the entries that can be
// opened; Enter or a click opens one (`activated`).
ItemDelegate {
    id: row

    property string iconName
    property color iconColor: IlvaraTheme.primary
    property string title
    property color titleColor: IlvaraTheme.onSurface
    property string subtitle
    property color subtitleColor: IlvaraTheme.onSurfaceVariant
    property string detail
    // "chevron-right", "refresh" or nothing.
    property string trailingIcon: row.tappable ? "chevron-right" : ""
    property bool tappable: true
    property bool busy: false
    // A switch at the end, shown on.
    property bool switchShown: false

    signal activated()

    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    focusPolicy: row.tappable ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: row.tappable
    Accessible.name: row.title
    Accessible.description: row.subtitle
    onClicked: {
        if (row.tappable)
            row.activated()
    }
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onDownPressed: row.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    Keys.onUpPressed: row.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

    background: Rectangle {
        color: row.down || row.visualFocus || (row.hovered && row.tappable) ? IlvaraTheme.surfaceVariant : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: IlvaraTheme.primary
        radius: 8
    }

    contentItem: RowLayout {
        spacing: 16
        Icon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            iconName: row.iconName
            color: row.iconColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                color: row.titleColor
                font.pixelSize: 16
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                visible: text !== ""
                text: row.subtitle
                textFormat: Text.PlainText
                color: row.subtitleColor
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "rowDetail"
                Layout.fillWidth: true
                visible: text !== ""
                text: row.detail
                textFormat: Text.PlainText
                color: IlvaraTheme.onSurfaceVariant
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }
        Switch {
            visible: row.switchShown
            checked: true
            Accessible.name: row.title
        }
        BusyIndicator {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            visible: row.busy
            running: row.busy
        }
        Icon {
            visible: row.trailingIcon !== "" && !row.busy
            iconName: row.trailingIcon
            color: IlvaraTheme.onSurfaceVariant
        }
    }
}
