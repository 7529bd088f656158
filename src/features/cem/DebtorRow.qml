import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One customer who owes money: a tick (only with a phone number), the name
// and phone, the amount in the error colour and, with a phone, a call button.
// A tap on the row ticks it. Lit while it is the list's current row and the
// list has the keyboard.
ItemDelegate {
    id: row

    required property int index
    required property string name
    required property string phone
    required property string amount
    required property bool hasPhone
    required property bool ticked
    // A reminder run is on: the ticks stay as they are.
    property bool sending: false

    signal toggleRequested(int index)
    signal callRequested(int index)

    objectName: "debtor_" + row.index
    width: row.ListView.view ? row.ListView.view.width : implicitWidth
    focusPolicy: Qt.NoFocus
    leftPadding: 8
    rightPadding: 8
    highlighted: row.ListView.isCurrentItem && row.ListView.view.activeFocus
    Accessible.name: row.name
    onClicked: row.toggleRequested(row.index)

    contentItem: RowLayout {
        spacing: 8
        CheckBox {
            objectName: "debtorTick"
            checked: row.ticked
            enabled: row.hasPhone && !row.sending
            focusPolicy: Qt.NoFocus
            // The model decides: a click asks it, and its answer shows.
            nextCheckState: () => row.ticked ? Qt.Checked : Qt.Unchecked
            Accessible.name: row.name
            onClicked: row.toggleRequested(row.index)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "debtorName"
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Label {
                objectName: "debtorPhone"
                Layout.fillWidth: true
                text: row.phone
                textFormat: Text.PlainText
                color: IlvaraTheme.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
        ColumnLayout {
            spacing: 0
            Label {
                objectName: "debtorAmount"
                Layout.alignment: Qt.AlignRight
                text: row.amount
                textFormat: Text.PlainText
                color: IlvaraTheme.error
                font.weight: Font.DemiBold
            }
            ToolButton {
                objectName: "debtorCall"
                Layout.alignment: Qt.AlignRight
                visible: row.hasPhone
                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/Ilvara/features/cem/icons/call.svg"
                icon.color: IlvaraTheme.primary
                Accessible.name: qsTr("Call")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Call")
                onClicked: row.callRequested(row.index)
            }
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
