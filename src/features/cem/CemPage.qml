import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The customers tab: who owes the shop money ("Owing") and every message
// this till tried to send ("Messages").
// Keys: Tab reaches the tab bar, Enter or Space switches; F5 reads the shown
// tab again (on "Owing" after asking the server for the latest dues).
Page {
    id: page
    objectName: "cemPage"

    readonly property DebtorsModel debtors: owing.debtors
    readonly property MessageLogModel messageLog: messages.log

    function reload() {
        if (tabs.currentIndex === 0)
            owing.debtors.refresh()
        else
            messages.log.load()
    }
    function takeKeys() {
        if (tabs.currentIndex === 0)
            owing.takeKeys()
        else
            messages.takeKeys()
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F5) {
            page.reload()
            event.accepted = true
        }
    }

    header: ColumnLayout {
        spacing: 0
        ScreenHeader {
            Layout.fillWidth: true
            title: owing.debtors.title
            titleObjectName: "cemTitle"
            showsBack: false
            ToolButton {
                objectName: "cemRefresh"
                icon.source: "qrc:/Ilvara/app/icons/refresh.svg"
                Accessible.name: qsTr("Refresh")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Refresh") + " (F5)"
                onClicked: page.reload()
            }
        }
        TabBar {
            id: tabs
            objectName: "cemTabs"
            Layout.fillWidth: true
            onCurrentIndexChanged: focusSoon.restart()
            CemTabButton {
                objectName: "owingTab"
                text: qsTr("Owing")
            }
            CemTabButton {
                objectName: "messagesTab"
                text: qsTr("Messages")
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex
        DebtorsTab {
            id: owing
        }
        MessageLogTab {
            id: messages
        }
    }

    // The shown tab's list takes the keyboard whenever the page comes into view.
    onVisibleChanged: focusSoon.restart()
    Component.onCompleted: focusSoon.restart()
    Timer {
        id: focusSoon
        interval: 0
        onTriggered: {
            if (page.visible)
                page.takeKeys()
        }
    }

    component CemTabButton: TabButton {
        id: tabButton
        Accessible.name: tabButton.text
        Keys.onReturnPressed: tabButton.clicked()
        Keys.onEnterPressed: tabButton.clicked()
    }
}
