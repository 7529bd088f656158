import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One wide button per language, the current one outlined in the primary colour.
// The current language's button has the keyboard first: Enter chooses it.
FocusScope {
    id: chooser

    signal chosen(string code)

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, chooser.width - 48)
        spacing: 16

        Icon {
            Layout.alignment: Qt.AlignHCenter
            iconName: "translate"
            size: 72
            color: IlvaraTheme.primary
        }
        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            horizontalAlignment: Text.AlignHCenter
            // The same in every language, so nobody is lost before choosing.
            text: "භාෂාව · மொழி · Language"
            font.pixelSize: 24
            font.bold: true
            wrapMode: Text.Wrap
        }
        Repeater {
            model: I18n.languages
            // Each button says which language it stands for; the chooser passes it on.
            onItemAdded: (index, item) => item.picked.connect(chooser.chosen)
            delegate: OutlinedButton {
                id: button
                required property var modelData

                signal picked(string code)

                objectName: "language_" + button.modelData.code
                implicitHeight: IlvaraTheme.languageButtonHeight + (button.modelData.code === "en" ? 0 : 12)
                selected: button.modelData.code === I18n.code
                focus: button.modelData.code === I18n.code
                Accessible.name: button.modelData.englishName
                contentItem: ColumnLayout {
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: button.modelData.nativeName
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        font.bold: true
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: button.modelData.code !== "en"
                        horizontalAlignment: Text.AlignHCenter
                        text: button.modelData.englishName
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: IlvaraTheme.onSurfaceVariant
                    }
                }
                onClicked: button.picked(button.modelData.code)
            }
        }
    }
}
