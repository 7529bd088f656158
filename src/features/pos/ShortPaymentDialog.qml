import QtQuick
import Ilvara

// Less cash than the total at "Take": "Record it" or "Go back". Enter
// records; Escape and "Go back" change nothing.
ConfirmDialog {
    objectName: "shortDialog"
    title: qsTr("Less than the total")
    confirmText: qsTr("Record it")
    confirmObjectName: "shortRecord"
    cancelText: qsTr("Go back")
    cancelObjectName: "shortGoBack"
}
