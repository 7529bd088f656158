import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The settings over the home screen: the account, this shop's language, type,
// details, printer and SMS, the data on this till, and signing out. Arrows
// and Tab walk the list, Enter opens an entry, Escape goes back.
Page {
    id: page

    readonly property SettingsModel settings: settingsModel

    function back() {
        page.StackView.view.pop()
    }
    function push(component) {
        page.StackView.view.push(component)
    }
    // Keeps the entry with the keyboard in view.
    function reveal(item) {
        const at = item.mapToItem(column, 0, 0)
        if (at.y < flick.contentY)
            flick.contentY = at.y
        else if (at.y + item.height > flick.contentY + flick.height)
            flick.contentY = at.y + item.height - flick.height
    }

    SettingsModel {
        id: settingsModel
        // The sign-in screen comes next; nothing of the signed-in screens stays open.
        onSignedOut: page.StackView.view.pop(null)
    }

    header: ScreenHeader {
        title: qsTr("Settings")
        titleObjectName: "settingsTitle"
        backObjectName: "settingsBack"
        onBack: page.back()
    }

    Keys.onEscapePressed: page.back()
    Component.onCompleted: {
        settingsModel.load()
        languageRow.forceActiveFocus()
    }
    // Back from a screen it opened: the entry that opened it has the keyboard again.
    StackView.onActivated: {
        settingsModel.load()
        page.forceActiveFocus()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: Math.max(8, (flick.width - width) / 2)
            y: 16
            width: Math.min(flick.width - 16, 720)
            spacing: 2

            AccountBlock {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                badge: settingsModel.badge
                name: settingsModel.userTitle
                line: settingsModel.accountLine
                server: settingsModel.serverAddress
            }

            SectionLabel {
                text: qsTr("This shop")
            }
            SettingsRow {
                id: languageRow
                objectName: "languageRow"
                iconName: "translate"
                title: qsTr("Language")
                subtitle: settingsModel.languageName
                onActivated: languageSheet.open()
                onActiveFocusChanged: if (activeFocus) page.reveal(languageRow)
            }
            SettingsRow {
                id: shopTypeRow
                objectName: "shopTypeRow"
                iconName: settingsModel.shopTypeIcon
                title: qsTr("Shop type")
                subtitle: settingsModel.shopTypeName
                detail: settingsModel.shopTypeSummary
                onActivated: shopTypeSheet.open()
                onActiveFocusChanged: if (activeFocus) page.reveal(shopTypeRow)
            }
            SettingsRow {
                id: shopDetailsRow
                objectName: "shopDetailsRow"
                iconName: "receipt"
                title: qsTr("Shop details on receipts")
                subtitle: qsTr("Name, address, phone, tax number, footer")
                onActivated: page.push(shopProfileScreen)
                onActiveFocusChanged: if (activeFocus) page.reveal(shopDetailsRow)
            }
            SettingsRow {
                id: printerRow
                objectName: "printerRow"
                iconName: "print"
                title: qsTr("Printer")
                subtitle: qsTr("Bluetooth or WiFi thermal printer")
                onActivated: page.push(printerScreen)
                onActiveFocusChanged: if (activeFocus) page.reveal(printerRow)
            }
            SettingsRow {
                id: smsRow
                objectName: "smsRow"
                iconName: "sms"
                title: qsTr("SMS")
                subtitle: qsTr("SMS gateway or the Messages app")
                onActivated: page.push(smsScreen)
                onActiveFocusChanged: if (activeFocus) page.reveal(smsRow)
            }

            SectionLabel {
                text: qsTr("Data on this computer")
            }
            SettingsRow {
                id: catalogueRow
                objectName: "catalogueRow"
                iconName: "inventory"
                title: settingsModel.catalogueTitle
                subtitle: settingsModel.catalogueLine
                trailingIcon: "refresh"
                busy: settingsModel.refreshing
                onActivated: settingsModel.refreshCatalogue()
                onActiveFocusChanged: if (activeFocus) page.reveal(catalogueRow)
            }
            SettingsRow {
                id: outboxRow
                objectName: "outboxRow"
                readonly property bool waiting: settingsModel.unsyncedCount > 0
                iconName: outboxRow.waiting ? "cloud-upload" : "cloud-done"
                iconColor: outboxRow.waiting ? IlvaraTheme.primary : IlvaraTheme.onSurfaceVariant
                title: settingsModel.outboxText
                tappable: outboxRow.waiting
                onActivated: stuckSheet.show(settingsModel.stuckItems())
                onActiveFocusChanged: if (activeFocus) page.reveal(outboxRow)
            }
            SettingsRow {
                id: backupRow
                objectName: "backupRow"
                iconName: "backup"
                iconColor: settingsModel.neverBackedUp ? IlvaraTheme.error : IlvaraTheme.primary
                title: qsTr("Backup")
                subtitle: settingsModel.backupLine
                onActivated: page.push(backupScreen)
                onActiveFocusChanged: if (activeFocus) page.reveal(backupRow)
            }
            SettingsRow {
                id: downloadsRow
                objectName: "downloadsRow"
                visible: settingsModel.downloadsAccess
                iconName: "download"
                title: qsTr("Save straight to Downloads")
                subtitle: settingsModel.downloadsText
                tappable: false
                // Shown on; switching it off changes nothing.
                switchShown: true
            }

            SettingsRow {
                id: signOutRow
                objectName: "signOutRow"
                Layout.topMargin: 12
                iconName: "qrc:/Ilvara/features/settings/icons/logout.svg"
                iconColor: IlvaraTheme.error
                title: qsTr("Sign out")
                titleColor: IlvaraTheme.error
                subtitle: settingsModel.signOutWarning
                subtitleColor: IlvaraTheme.error
                trailingIcon: ""
                onActivated: signOutDialog.open()
                onActiveFocusChanged: if (activeFocus) page.reveal(signOutRow)
            }
        }
    }

    LanguageSheet {
        id: languageSheet
        onChosen: (code) => {
            languageSheet.close()
            settingsModel.chooseLanguage(code)
        }
        onClosed: languageRow.forceActiveFocus()
    }
    ShopTypeSheet {
        id: shopTypeSheet
        onChosen: (id) => {
            shopTypeSheet.close()
            settingsModel.chooseShopType(id)
        }
        onClosed: shopTypeRow.forceActiveFocus()
    }
    StuckSheet {
        id: stuckSheet
        onRetry: settingsModel.retryStuck()
        onClosed: {
            if (outboxRow.tappable)
                outboxRow.forceActiveFocus()
            else
                languageRow.forceActiveFocus()
        }
    }
    SignOutDialog {
        id: signOutDialog
        title: settingsModel.signOutTitle
        text: settingsModel.signOutText + settingsModel.signOutBillNote
        onConfirmed: settingsModel.signOut()
        onCancelled: signOutRow.forceActiveFocus()
    }

    Component {
        id: shopProfileScreen
        ShopProfilePage {}
    }
    Component {
        id: printerScreen
        PrinterPage {}
    }
    Component {
        id: smsScreen
        SmsPage {}
    }
    Component {
        id: backupScreen
        BackupPage {}
    }
}
