import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// One wide button per language, the current one outlined in the primary colour.
Item {
    id: chooser

    // Each: code, nativeName, englishName (in picker order).
    property var languages: []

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
            model: chooser.languages
            delegate: OutlinedButton {
                required property var modelData
                required property int index

                objectName: "language_" + modelData.code
                implicitHeight: IlvaraTheme.languageButtonHeight + (modelData.code === "en" ? 0 : 12)
                selected: modelData.code === I18n.code
                focus: index === 0
                Accessible.name: modelData.englishName
                contentItem: ColumnLayout {
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.nativeName
                        font.pixelSize: 20
                        font.bold: true
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: modelData.code !== "en"
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.englishName
                        font.pixelSize: 13
                        color: IlvaraTheme.onSurfaceVariant
                    }
                }
                onClicked: chooser.chosen(modelData.code)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
