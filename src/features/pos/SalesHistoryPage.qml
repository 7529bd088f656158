import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The sales made on this till.
Page {
    id: page
    objectName: "salesHistoryPage"

    Keys.onEscapePressed: page.StackView.view.pop()

    header: ScreenHeader {
        title: qsTr("Sales history")
        onBack: page.StackView.view.pop()
    }

    Label {
        anchors.centerIn: parent
        text: qsTr("Nothing here yet")
        color: IlvaraTheme.onSurfaceVariant
    }

    Component.onCompleted: page.forceActiveFocus()
}
