import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The printer screen, until it is built: its title over the stack's usual back.
Page {
    id: page
    objectName: "printerScreen"

    header: ScreenHeader {
        title: qsTr("Printer")
        onBack: page.StackView.view.pop()
    }
    Keys.onEscapePressed: page.StackView.view.pop()
    Component.onCompleted: page.forceActiveFocus()

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        Icon {
            Layout.alignment: Qt.AlignHCenter
            iconName: "print"
            size: 64
            color: IlvaraTheme.outline
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Nothing here yet")
            color: IlvaraTheme.onSurfaceVariant
        }
    }
}
