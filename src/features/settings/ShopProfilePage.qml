import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The shop's details printed on every receipt: name, address, phone, tax
// number and footer. "Save" stores them trimmed and closes the screen; going
// back without it drops the edits. Tab walks the fields, Escape goes back.
StackPage {
    id: page
    objectName: "shopProfileScreen"

    readonly property ShopProfileModel profile: profileModel

    function save() {
        if (profileModel.save(nameField.text, addressField.text, phoneField.text, taxField.text, footerField.text))
            page.back()
    }

    ShopProfileModel {
        id: profileModel
    }

    title: qsTr("Shop details")
    titleObjectName: "shopProfileTitle"
    backObjectName: "shopProfileBack"

    Component.onCompleted: {
        profileModel.load()
        nameField.text = profileModel.name
        addressField.text = profileModel.address
        phoneField.text = profileModel.phone
        taxField.text = profileModel.taxId
        footerField.text = profileModel.footer
        nameField.field.forceActiveFocus()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: !profileModel.loaded
        visible: running
    }

    FormFlickable {
        id: flick
        anchors.fill: parent
        visible: profileModel.loaded
        contentHeight: column.implicitHeight + 32

        ColumnLayout {
            id: column
            x: Math.max(16, (flick.width - width) / 2)
            y: 16
            width: Math.min(flick.width - 32, 560)
            spacing: 12

            LabelledField {
                id: nameField
                objectName: "shopNameField"
                Layout.fillWidth: true
                label: qsTr("Shop name")
                onAccepted: page.save()
            }
            LabelledArea {
                id: addressField
                objectName: "shopAddressField"
                Layout.fillWidth: true
                label: qsTr("Address")
            }
            LabelledField {
                id: phoneField
                objectName: "shopPhoneField"
                Layout.fillWidth: true
                label: qsTr("Phone")
                field.inputMethodHints: Qt.ImhDialableCharactersOnly
                onAccepted: page.save()
            }
            LabelledField {
                id: taxField
                objectName: "shopTaxField"
                Layout.fillWidth: true
                label: qsTr("VAT / tax number")
                hint: qsTr("Left off the receipt if empty")
                onAccepted: page.save()
            }
            LabelledArea {
                id: footerField
                objectName: "shopFooterField"
                Layout.fillWidth: true
                label: qsTr("Footer")
                hint: qsTr("The line at the bottom of the receipt")
            }
            FilledButton {
                id: saveButton
                objectName: "shopProfileSave"
                Layout.topMargin: 4
                text: qsTr("Save")
                onClicked: page.save()
            }
        }
    }
}
