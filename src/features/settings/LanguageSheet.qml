import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The three languages from the bottom edge, the current one marked. Choosing
// one closes the sheet; Escape or a tap outside closes it unchanged.
Drawer {
    id: sheet
    objectName: "languageSheet"

    signal chosen(string code)

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: column.implicitHeight + 32
    modal: true
    Overlay.modal: Rectangle {
        color: "#80000000"
    }
    focus: true
    onOpened: {
        for (let i = 0; i < choices.count; ++i) {
            const choice = choices.itemAt(i)
            if (choice.checked)
                choice.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    ColumnLayout {
        id: column
        x: Math.max(16, (sheet.width - width) / 2)
        y: 16
        width: Math.min(sheet.width - 32, 560)
        spacing: 4

        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            leftPadding: 16
            text: qsTr("Language")
            font.pixelSize: 20
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            id: choices
            model: I18n.languages
            delegate: RadioDelegate {
                id: choice
                required property var modelData
                objectName: "languageChoice_" + choice.modelData.code
                Layout.fillWidth: true
                checked: choice.modelData.code === I18n.code
                // The mark follows the language, not the click.
                checkable: false
                // The label is drawn below; as the text it puts the mark at the end.
                text: choice.modelData.nativeName
                Accessible.name: choice.text
                contentItem: ColumnLayout {
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        rightPadding: choice.indicator.width + choice.spacing
                        text: choice.modelData.nativeName
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                    }
                    Label {
                        Layout.fillWidth: true
                        rightPadding: choice.indicator.width + choice.spacing
                        visible: choice.modelData.code !== "en"
                        text: choice.modelData.englishName
                        textFormat: Text.PlainText
                        color: IlvaraTheme.onSurfaceVariant
                    }
                }
                onClicked: sheet.chosen(choice.modelData.code) // qmllint disable unqualified
                Keys.onReturnPressed: choice.clicked()
                Keys.onEnterPressed: choice.clicked()
                Keys.onDownPressed: choice.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onUpPressed: choice.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            }
        }
    }
}
