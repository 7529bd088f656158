import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The settings over the home screen: the account, this shop's language, type,
// details, printer and SMS, the data on this till, and signing out. Arrows
// and Tab walk the list, Enter opens an entry, Escape goes back.
StackPage {
    id: page

    readonly property SettingsModel settings: settingsModel

    function push(component) {
        page.StackView.view.push(component)
    }
    // Scrolls an entry into view (where a click can reach it).
    function reveal(item) {
        flick.reveal(item)
    }

    SettingsModel {
        id: settingsModel
        // The sign-in screen comes next; nothing of the signed-in screens stays open.
        onSignedOut: page.StackView.view.pop(null)
    }

    title: qsTr("Settings")
    titleObjectName: "settingsTitle"
    backObjectName: "settingsBack"

    Component.onCompleted: {
        settingsModel.load()
        languageRow.forceActiveFocus()
    }
    // Back from a screen it opened: the entry that opened it has the keyboard again.
    onShown: {
        settingsModel.load()
        page.forceActiveFocus()
    }

    FormFlickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32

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

            SectionTitle {
                leftPadding: 16
                text: qsTr("This shop")
            }
            SettingsRow {
                id: languageRow
                objectName: "languageRow"
                iconName: "translate"
                title: qsTr("Language")
                subtitle: settingsModel.languageName
                onActivated: languageSheet.open()
            }
            SettingsRow {
                id: shopTypeRow
                objectName: "shopTypeRow"
                iconName: settingsModel.shopTypeIcon
                title: qsTr("Shop type")
                subtitle: settingsModel.shopTypeName
                detail: settingsModel.shopTypeSummary
                onActivated: shopTypeSheet.open()
            }
            SettingsRow {
                id: shopDetailsRow
                objectName: "shopDetailsRow"
                iconName: "receipt"
                title: qsTr("Shop details on receipts")
                subtitle: qsTr("Name, address, phone, tax number, footer")
                onActivated: page.push(shopProfileScreen)
            }
            SettingsRow {
                id: printerRow
                objectName: "printerRow"
                iconName: "print"
                title: qsTr("Printer")
                subtitle: qsTr("Bluetooth or WiFi thermal printer")
                onActivated: page.push(printerScreen)
            }
            SettingsRow {
                id: smsRow
                objectName: "smsRow"
                iconName: "sms"
                title: qsTr("SMS")
                subtitle: qsTr("SMS gateway or the Messages app")
                onActivated: page.push(smsScreen)
            }

            SectionTitle {
                leftPadding: 16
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
            }
            SettingsRow {
                id: backupRow
                objectName: "backupRow"
                iconName: "backup"
                iconColor: settingsModel.neverBackedUp ? IlvaraTheme.error : IlvaraTheme.primary
                title: qsTr("Backup")
                subtitle: settingsModel.backupLine
                onActivated: page.push(backupScreen)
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
        message: settingsModel.signOutText + settingsModel.signOutBillNote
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
