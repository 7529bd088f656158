import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The signed-in home: the sync strip over the chosen tab, the tabs at the
// bottom. Each tab's screen is made when its tab is first shown and then
// stays alive, so each keeps its state.
Page {
    id: page
    objectName: "homePage"

    // Each tab's screen and the settings by address, not as components: a
    // component names its type, and the engine loads every type named, with
    // every type those use, before the first frame. They are read in the
    // background once the home screen is up.
    readonly property url sellScreenUrl: Qt.resolvedUrl("../pos/PosPage.qml")
    readonly property url businessScreenUrl: Qt.resolvedUrl("../erp/ErpPage.qml")
    readonly property url peopleScreenUrl: Qt.resolvedUrl("../cem/CemPage.qml")
    readonly property url filesScreenUrl: Qt.resolvedUrl("../files/FilesPage.qml")
    readonly property url settingsScreenUrl: Qt.resolvedUrl("../settings/SettingsPage.qml")

    // Opens the settings screen on top of the home screen, with the usual
    // back. Each push makes the screen from the same component rather than
    // loading its type again.
    function openSettings() {
        stack.push(readAhead.component(page.settingsScreenUrl), { objectName: "settingsScreen" })
    }

    // The shown tab's screen is made if it was not yet, and kept from then on.
    function markShown() {
        const screen = [sellScreen, businessScreen, peopleScreen, filesScreen][screens.currentIndex]
        if (screen)
            screen.shown = true
    }

    HomeModel {
        id: home
    }

    ReadAhead {
        id: readAhead
        objectName: "homeReadAhead"
        window: page.Window.window
        screens: [page.sellScreenUrl, page.businessScreenUrl, page.peopleScreenUrl, page.filesScreenUrl,
            page.settingsScreenUrl]
    }

    StackView {
        id: stack
        objectName: "homeStack"
        anchors.fill: parent
        initialItem: tabsView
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
                currentIndex: home.screenIndex
                onCurrentIndexChanged: page.markShown()
                Component.onCompleted: page.markShown()

                Loader {
                    id: sellScreen
                    objectName: "screen_sell"
                    property bool shown: false
                    active: home.offersSell && sellScreen.shown
                    source: page.sellScreenUrl
                }
                // The sell screen opens checkout, the tables and the history over the home screen.
                Binding {
                    target: sellScreen.item
                    property: "navigator"
                    value: stack
                    when: sellScreen.status === Loader.Ready
                }
                Loader {
                    id: businessScreen
                    objectName: "screen_business"
                    property bool shown: false
                    active: home.offersBusiness && businessScreen.shown
                    source: page.businessScreenUrl
                }
                // The business tab opens the full system over the home screen.
                Binding {
                    target: businessScreen.item
                    property: "navigator"
                    value: stack
                    when: businessScreen.status === Loader.Ready
                }
                Loader {
                    id: peopleScreen
                    objectName: "screen_people"
                    property bool shown: false
                    active: home.offersPeople && peopleScreen.shown
                    source: page.peopleScreenUrl
                }
                Loader {
                    id: filesScreen
                    objectName: "screen_files"
                    property bool shown: false
                    active: home.offersFiles && filesScreen.shown
                    source: page.filesScreenUrl
                }
            }

            Connections {
                target: sellScreen.item
                ignoreUnknownSignals: true
                function onSettingsRequested() {
                    page.openSettings()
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
                            // Qt 6.4's linter cannot follow an id across the delegate's
                            // boundary; the model is in scope when these run.
                            readonly property bool shown: home.currentKey === tabButton.modelData.key // qmllint disable unqualified
                            objectName: "tab_" + tabButton.modelData.key
                            Layout.fillWidth: true
                            // The same share for every tab, whatever its label's length.
                            Layout.preferredWidth: 1
                            implicitHeight: 68
                            checkable: false
                            checked: tabButton.shown
                            text: tabButton.modelData.label
                            display: AbstractButton.TextUnderIcon
                            icon.source: "qrc:/Ilvara/app/icons/" + tabButton.modelData.key + (tabButton.shown ? "-filled" : "") + ".svg"
                            icon.width: 24
                            icon.height: 24
                            Accessible.name: tabButton.text
                            onClicked: home.select(tabButton.modelData.key) // qmllint disable unqualified
                            Keys.onReturnPressed: tabButton.clicked()
                            Keys.onEnterPressed: tabButton.clicked()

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

                    // Settings and signing out are always within reach,
                    // whatever tabs the account has.
                    ToolButton {
                        objectName: "homeSettings"
                        // As wide as its label needs, in any language.
                        Layout.minimumWidth: 72
                        leftPadding: 16
                        rightPadding: 16
                        implicitHeight: 68
                        display: AbstractButton.TextUnderIcon
                        text: qsTr("Settings")
                        icon.source: "qrc:/Ilvara/app/icons/settings.svg"
                        icon.width: 24
                        icon.height: 24
                        Accessible.name: qsTr("Settings")
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Settings")
                        onClicked: page.openSettings()
                        Keys.onReturnPressed: page.openSettings()
                        Keys.onEnterPressed: page.openSettings()
                    }
                }
            }
        }
    }
}
