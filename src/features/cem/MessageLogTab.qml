import QtQuick
import QtQuick.Controls
import Ilvara

// Every message this till tried to send, newest first. Read again whenever
// the tab comes into view, so a reminder run just made shows; pulling the
// list down reads it again too. Keys: arrows move through the list.
Item {
    id: tab

    readonly property MessageLogModel log: logModel

    function takeKeys() {
        list.forceActiveFocus()
    }

    MessageLogModel {
        id: logModel
    }

    onVisibleChanged: {
        if (tab.visible)
            logModel.load()
    }
    Component.onCompleted: {
        if (tab.visible)
            logModel.load()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: logModel.loading
        visible: running
    }

    Label {
        objectName: "messagesEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        visible: !logModel.loading && list.count === 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("No messages sent from this computer yet")
        color: IlvaraTheme.onSurfaceVariant
    }

    ListView {
        id: list
        objectName: "messagesList"
        anchors.fill: parent
        visible: !logModel.loading
        model: logModel.messages
        clip: true
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDragEnded: {
            if (list.verticalOvershoot < -72)
                logModel.load()
        }
        delegate: MessageRow {}
    }
}
