import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// Finds a customer to attach to the bill, or adds a new one. Pushed on a
// StackView: a choice emits `chosen` and closes the picker; going back
// closes it without a signal.
// Keys: Down into the list, Enter picks, Ctrl+N new customer, Escape back.
StackPage {
    id: page
    objectName: "customerPickerPage"

    // The chosen customer is in `picker` (see CustomerPickerModel): read it
    // in the handler, the picker closes right after.
    signal chosen(CustomerPickerModel picker)
    readonly property CustomerPickerModel picker: pickerModel

    function addCustomer() {
        if (!pickerModel.busy)
            newCustomer.ask(search.text.trim())
    }
    function focusSearch() {
        search.forceActiveFocus()
    }

    CustomerPickerModel {
        id: pickerModel
        onPicked: {
            page.chosen(pickerModel)
            page.back()
        }
    }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_N && (event.modifiers & Qt.ControlModifier)) {
            page.addCustomer()
            event.accepted = true
        }
    }

    title: pickerModel.title
    backObjectName: "customerPickerBack"
    titleObjectName: "customerPickerTitle"
    headerButtons: ToolButton {
        objectName: "newCustomerButton"
        enabled: !pickerModel.busy
        icon.source: "qrc:/Ilvara/features/cem/icons/person-add.svg"
        Accessible.name: qsTr("New customer")
        ToolTip.visible: hovered
        ToolTip.text: qsTr("New customer") + " (Ctrl+N)"
        onClicked: page.addCustomer()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 4
        spacing: 8

        ProgressBar {
            Layout.fillWidth: true
            indeterminate: true
            visible: pickerModel.busy
        }
        TextField {
            id: search
            objectName: "customerSearch"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            focus: true
            placeholderText: qsTr("Name or phone")
            Accessible.name: qsTr("Name or phone")
            inputMethodHints: Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeySearch
            leftPadding: 44
            onTextEdited: pickerModel.setSearchText(search.text)
            Keys.onDownPressed: {
                if (list.count === 0)
                    return
                list.currentIndex = 0
                list.forceActiveFocus()
            }

            Icon {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                iconName: "search"
                color: IlvaraTheme.onSurfaceVariant
            }
        }
        ListView {
            id: list
            objectName: "customerList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            keyNavigationEnabled: true
            model: pickerModel.customers
            Keys.onReturnPressed: pickerModel.pick(list.currentIndex)
            Keys.onEnterPressed: pickerModel.pick(list.currentIndex)
            Keys.onUpPressed: (event) => {
                if (list.currentIndex > 0) {
                    event.accepted = false
                    return
                }
                page.focusSearch()
            }

            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "customer_" + row.index
                width: ListView.view.width
                highlighted: ListView.isCurrentItem && ListView.view.activeFocus
                focusPolicy: Qt.NoFocus
                Accessible.name: row.modelData.name
                onClicked: pickerModel.pick(row.index) // qmllint disable unqualified
                contentItem: RowLayout {
                    spacing: 16
                    Rectangle {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        radius: 20
                        color: IlvaraTheme.primaryContainer
                        Label {
                            objectName: "customerBadge"
                            anchors.centerIn: parent
                            text: row.modelData.badge
                            textFormat: Text.PlainText
                            color: IlvaraTheme.onPrimaryContainer
                            font.pixelSize: 18
                            font.bold: true
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "customerName"
                            Layout.fillWidth: true
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            elide: Text.ElideRight
                        }
                        Label {
                            objectName: "customerPhone"
                            Layout.fillWidth: true
                            text: row.modelData.phone
                            textFormat: Text.PlainText
                            color: IlvaraTheme.onSurfaceVariant
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }

    NewCustomerDialog {
        id: newCustomer
        onAdded: (name, phone) => pickerModel.addCustomer(name, phone)
        onClosed: page.focusSearch()
    }

    Component.onCompleted: page.focusSearch()
}
