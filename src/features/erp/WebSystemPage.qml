import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Takes the signed-in cashier into the full web system without a second
// sign-in: a one-time link from the server, opened in the computer's browser.
// Keys: F5 asks for a fresh link, Escape goes back.
StackPage {
    id: page
    objectName: "webSystemPage"

    // The web system's page to land on ("/app" from the business screen).
    property string target
    readonly property WebSystemModel web: webModel


    WebSystemModel {
        id: webModel
        target: page.target
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F5) {
            webModel.open()
            event.accepted = true
        }
    }

    title: qsTr("Full system")
    backObjectName: "webSystemBack"
    titleObjectName: "webSystemTitle"
    headerButtons: ToolButton {
        objectName: "webSystemRefresh"
        icon.source: "qrc:/Ilvara/app/icons/refresh.svg"
        enabled: !webModel.busy
        Accessible.name: qsTr("Refresh")
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Refresh") + " (F5)"
        onClicked: webModel.open()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: webModel.errorString === "" && !webModel.opened
        visible: running
    }

    ColumnLayout {
        objectName: "webSystemFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        visible: webModel.errorString !== ""
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignHCenter
            iconName: "cloud-off"
            size: 64
            color: IlvaraTheme.outline
        }
        Label {
            objectName: "webSystemError"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: webModel.errorString
            textFormat: Text.PlainText
        }
        OutlinedButton {
            id: retryButton
            objectName: "webSystemRetry"
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignHCenter
            leftPadding: 20
            rightPadding: 20
            enabled: !webModel.busy
            text: qsTr("Try again")
            onClicked: webModel.open()
        }
    }

    ColumnLayout {
        objectName: "webSystemOpened"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        visible: webModel.errorString === "" && webModel.opened
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignHCenter
            iconName: "browser"
            size: 64
            color: IlvaraTheme.primary
        }
        Label {
            objectName: "webSystemDone"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Opened in your browser.")
        }
        OutlinedButton {
            id: againButton
            objectName: "webSystemAgain"
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignHCenter
            leftPadding: 20
            rightPadding: 20
            enabled: !webModel.busy
            text: qsTr("Open again")
            onClicked: webModel.open()
        }
    }

    // The button of whatever the page shows takes the keyboard, so Enter runs it.
    Connections {
        target: webModel
        function onChanged() {
            focusSoon.restart()
        }
    }
    Timer {
        id: focusSoon
        interval: 0
        onTriggered: {
            if (retryButton.visible)
                retryButton.forceActiveFocus(Qt.TabFocusReason)
            else if (againButton.visible)
                againButton.forceActiveFocus(Qt.TabFocusReason)
            else
                page.forceActiveFocus()
        }
    }

    Component.onCompleted: {
        page.forceActiveFocus()
        webModel.open()
    }
}
