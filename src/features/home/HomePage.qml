import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The signed-in home: the sync strip over the chosen tab, the tabs at the
// bottom. Every tab screen stays alive, so each keeps its state.
Page {
    id: page
    objectName: "homePage"

    // Opens the settings screen on top of the home screen, with the usual back.
    function openSettings() {
        stack.push(settingsScreen)
    }

    HomeModel {
        id: home
    }

    // The fixed place of each tab screen; the tab bar shows those of the account.
    readonly property var screenOrder: ["sell", "business", "people", "files"]

    StackView {
        id: stack
        objectName: "homeStack"
        anchors.fill: parent
        initialItem: tabsView
    }

    Component {
        id: settingsScreen
        Page {
            objectName: "settingsScreen"
            header: ToolBar {
                background: Rectangle { color: IlvaraTheme.surface }
                RowLayout {
                    anchors.fill: parent
                    ToolButton {
                        icon.source: "qrc:/Ilvara/app/icons/arrow-back.svg"
                        Accessible.name: qsTr("Go back")
                        onClicked: stack.pop()
                    }
                    Label {
                        Layout.fillWidth: true
                        text: qsTr("Settings")
                        font.pixelSize: 20
                    }
                }
            }
            PlaceholderPage {
                anchors.fill: parent
                screenTitle: qsTr("Settings")
                iconName: "settings"
            }
            Keys.onEscapePressed: stack.pop()
            Component.onCompleted: forceActiveFocus()
        }
    }

    Item {
        id: tabsView

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            SyncBar {
                objectName: "syncBar"
                Layout.fillWidth: true
            }

            StackLayout {
                id: screens
                objectName: "tabScreens"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: page.screenOrder.indexOf(home.currentKey)

                Loader {
                    objectName: "screen_sell"
                    active: home.keys.indexOf("sell") >= 0
                    sourceComponent: PlaceholderPage {
                        screenTitle: qsTr("Sell")
                        iconName: "sell"
                        offersSettings: true
                        onSettingsRequested: page.openSettings()
                    }
                }
                Loader {
                    objectName: "screen_business"
                    active: home.keys.indexOf("business") >= 0
                    sourceComponent: PlaceholderPage {
                        screenTitle: qsTr("Business")
                        iconName: "business"
                    }
                }
                Loader {
                    objectName: "screen_people"
                    active: home.keys.indexOf("people") >= 0
                    sourceComponent: PlaceholderPage {
                        screenTitle: home.tabs[home.keys.indexOf("people")] ? home.tabs[home.keys.indexOf("people")].label : ""
                        iconName: "people"
                    }
                }
                Loader {
                    objectName: "screen_files"
                    active: home.keys.indexOf("files") >= 0
                    sourceComponent: PlaceholderPage {
                        screenTitle: qsTr("Files")
                        iconName: "files"
                    }
                }
            }

            // The tabs at the bottom; each button is lit by the shown tab.
            Pane {
                Layout.fillWidth: true
                padding: 0
                background: Rectangle {
                    color: IlvaraTheme.surfaceVariant
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: IlvaraTheme.outlineVariant
                    }
                }

                RowLayout {
                    anchors.fill: parent
                    spacing: 0

                    Repeater {
                        objectName: "tabButtons"
                        model: home.tabs
                        delegate: TabButton {
                            id: tabButton
                            required property var modelData
                            readonly property bool shown: home.currentKey === modelData.key
                            objectName: "tab_" + modelData.key
                            Layout.fillWidth: true
                            implicitHeight: 68
                            checkable: false
                            checked: shown
                            text: modelData.label
                            display: AbstractButton.TextUnderIcon
                            icon.source: "qrc:/Ilvara/app/icons/" + modelData.key + (shown ? "-filled" : "") + ".svg"
                            icon.width: 24
                            icon.height: 24
                            Accessible.name: text
                            onClicked: home.select(modelData.key)

                            Rectangle {
                                anchors.top: parent.top
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(parent.width - 16, 96)
                                height: 3
                                radius: 1.5
                                visible: tabButton.shown
                                color: IlvaraTheme.primary
                            }
                        }
                    }
                }
            }
        }
    }
}
