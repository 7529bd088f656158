import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The sale is stored: its amount, change and reference; the receipt prints
// at once and can be printed again, saved, shared or texted. Enter on a
// button the keyboard is on presses it; Enter anywhere else, Escape and
// "Next sale" close it.
Page {
    id: page
    objectName: "saleDonePage"

    property CheckoutModel checkout
    readonly property SaleDoneModel done: done
    signal finished()

    function next() {
        page.finished()
    }

    SaleDoneModel {
        id: done
        checkout: page.checkout
    }

    Keys.onReturnPressed: page.next()
    Keys.onEnterPressed: page.next()
    Keys.onEscapePressed: page.next()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        spacing: 12

        Icon {
            Layout.alignment: Qt.AlignHCenter
            iconName: "check-circle"
            size: 88
            color: IlvaraTheme.primary
        }
        Label {
            objectName: "doneTotal"
            Layout.alignment: Qt.AlignHCenter
            text: done.totalText
            textFormat: Text.PlainText
            font.pixelSize: 44
            font.bold: true
        }
        Label {
            objectName: "doneChange"
            Layout.alignment: Qt.AlignHCenter
            visible: text !== ""
            text: done.changeText
            textFormat: Text.PlainText
            font.pixelSize: 24
        }
        Label {
            objectName: "doneReference"
            Layout.alignment: Qt.AlignHCenter
            text: done.reference
            textFormat: Text.PlainText
            color: IlvaraTheme.onSurfaceVariant
        }
        Label {
            objectName: "donePending"
            Layout.alignment: Qt.AlignHCenter
            visible: done.pendingSync
            text: qsTr("Saved on this computer — it will sync")
            font.pixelSize: 12
            color: IlvaraTheme.onSurfaceVariant
        }
        Label {
            objectName: "doneStatus"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            visible: text !== ""
            text: done.status
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: done.printState === PrintOutcome.Printed ? IlvaraTheme.primary
                 : done.printState === PrintOutcome.Sent ? IlvaraTheme.onSurfaceVariant : IlvaraTheme.error
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            OutlinedButton {
                objectName: "printButton"
                enabled: !done.busy
                text: done.printLabel
                icon.source: "qrc:/Ilvara/app/icons/print.svg"
                onClicked: done.printReceipt()
                enterNeedsTab: true
            }
            OutlinedButton {
                objectName: "pdfButton"
                enabled: !done.busy
                text: done.pdfLabel
                icon.source: "qrc:/Ilvara/app/icons/pdf.svg"
                onClicked: done.savePdf(false)
                enterNeedsTab: true
            }
            OutlinedButton {
                objectName: "shareButton"
                enabled: !done.busy
                text: qsTr("Share")
                icon.source: "qrc:/Ilvara/app/icons/share.svg"
                onClicked: done.savePdf(true)
                enterNeedsTab: true
            }
            OutlinedButton {
                objectName: "smsButton"
                enabled: !done.busy
                text: qsTr("SMS")
                icon.source: "qrc:/Ilvara/app/icons/sms.svg"
                onClicked: done.sms()
                enterNeedsTab: true
            }
        }
        FilledButton {
            objectName: "nextSale"
            Layout.fillWidth: true
            implicitHeight: 56
            text: qsTr("Next sale")
            font.capitalization: Font.MixedCase
            font.pixelSize: 18
            onClicked: page.next()
            enterNeedsTab: true
        }
    }

    // The receipt prints as soon as the screen is up.
    Component.onCompleted: {
        page.forceActiveFocus()
        done.printReceipt()
    }
}
