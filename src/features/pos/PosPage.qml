import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ilvara

// The sell screen: find products by typing or scanning, put them on the bill,
// hold it or take it to checkout. Works from the local catalogue alone.
// Keys: F2 search, F4 held bills or tables, F5 fetch products, F6 hold, F12 checkout.
Page {
    id: page
    objectName: "posPage"

    // Where checkout, the tables and the sales history open.
    property StackView navigator: null
    readonly property PosModel pos: model
    // A search or a category that leaves nothing to show: the catalogue is
    // there, it just has no match.
    readonly property bool filtered: model.searchText !== ""
        || (model.categories.length > 0 && !model.categories[0].selected)
    // One of its questions is on screen, waiting for an answer. The linter
    // only knows the questions as an item.
    // qmllint disable
    readonly property bool asking: questions.item !== null && questions.item.asking === true
    // qmllint enable

    signal settingsRequested()

    // The screens it opens over the home screen, by address: naming their
    // types here would have them read, with every type they use, before the
    // sell screen's first frame.
    readonly property url tablesScreen: Qt.resolvedUrl("TablesPage.qml")
    readonly property url checkoutScreen: Qt.resolvedUrl("CheckoutPage.qml")
    readonly property url historyScreen: Qt.resolvedUrl("SalesHistoryPage.qml")

    function focusSearch() {
        // A question on screen keeps the keyboard until it is answered.
        if (page.asking)
            return
        search.takeKeys("")
    }
    function openHeld() {
        if (!page.navigator)
            return
        page.navigator.push(screensAhead.component(page.tablesScreen), { pos: model })
    }
    function openCart() {
        if (model.cart.isEmpty || !page.navigator)
            return
        const checkout = page.navigator.push(screensAhead.component(page.checkoutScreen), { cart: model.cart })
        checkout.closedWith.connect(model.checkoutClosed)
    }
    function openHistory() {
        if (page.navigator)
            page.navigator.push(screensAhead.component(page.historyScreen))
    }
    function hold() {
        if (!model.cart.isEmpty)
            questions.now().askHoldLabel(model.holdLabelSuggestion())
    }

    PosModel {
        id: model
    }

    Connections {
        target: model
        function onFocusSearch() {
            page.focusSearch()
        }
        function onHoldTaken(message) {
            questions.now().tellHoldTaken(message)
        }
        function onAskHoldLabel(suggestion) {
            questions.now().askHoldLabel(suggestion)
        }
        function onConfirmReplace(message) {
            questions.now().askReplace(message)
        }
    }
    Connections {
        target: model.entry
        // The product entry asks what it needs next.
        function onChanged() {
            questions.now().askEntryStep()
        }
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_F2: page.focusSearch(); break
        case Qt.Key_F4: page.openHeld(); break
        case Qt.Key_F5: model.refreshFromServer(); break
        case Qt.Key_F6: page.hold(); break
        case Qt.Key_F12: page.openCart(); break
        default: return
        }
        event.accepted = true
    }

    header: PosTopBar {
        pos: model
        onHeldRequested: page.openHeld()
        onRefreshRequested: model.refreshFromServer()
        onHistoryRequested: page.openHistory()
        onSettingsRequested: page.settingsRequested()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 4
        spacing: 8

        SearchField {
            id: search
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            pos: model
            focus: true
            onLeaveDown: grid.forceActiveFocus()
        }
        CategoryChips {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: model.categories.length > 0
            pos: model
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 440)
                spacing: 12
                visible: busy.running
                BusyIndicator {
                    id: busy
                    Layout.alignment: Qt.AlignHCenter
                    running: model.loading || ((model.refreshing || model.downloading) && model.products.count === 0)
                }
                Label {
                    objectName: "downloadProgress"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    visible: text !== "" && model.products.count === 0
                    text: model.downloadText
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            // Qt 6.4's linter cannot follow this screen's ids into the
            // components; they are in scope when the components are made.
            // qmllint disable unqualified
            MadeWhenWanted {
                objectName: "emptyCatalogue"
                anchors.fill: parent
                wanted: !model.loading && !model.refreshing && !model.downloading && model.products.count === 0
                    && !page.filtered
                sourceComponent: EmptyCatalogue {
                    onFetchRequested: model.refreshFromServer()
                }
            }
            Label {
                objectName: "noMatch"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 440)
                horizontalAlignment: Text.AlignHCenter
                visible: !model.loading && model.products.count === 0 && page.filtered
                text: qsTr("Nothing in the catalogue matches")
                color: IlvaraTheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            ProductGrid {
                id: grid
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                visible: !model.loading && model.products.count > 0
                pos: model
                bottomRoom: cartBar.visible ? cartBar.height : 0
                onFetchRequested: model.refreshFromServer()
                onLeaveUp: (typed) => search.takeKeys(typed)
            }
            MadeWhenWanted {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                wanted: model.refreshing && model.products.count > 0
                sourceComponent: ProgressBar {
                    indeterminate: true
                }
            }
            // qmllint enable unqualified
        }
    }

    // qmllint disable unqualified
    MadeWhenWanted {
        id: cartBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        wanted: !model.cart.isEmpty
        sourceComponent: CartBar {
            pos: model
            onHoldRequested: page.hold()
            onCheckoutRequested: page.openCart()
        }
    }
    // qmllint enable unqualified

    // The questions the screen may ask.
    MadeLater {
        id: questions
        objectName: "posQuestions"
        address: Qt.resolvedUrl("PosQuestions.qml")
        initialProperties: ({ pos: model })
    }
    Connections {
        target: questions.item
        ignoreUnknownSignals: true
        function onFinished() {
            page.focusSearch()
        }
    }

    // Read in the background once the screen is drawn. Each push makes its
    // screen from the same component, while a push by address loads the type
    // again whenever the engine has let it go, which held the window for up
    // to 120 ms when checkout opened.
    ReadAhead {
        id: screensAhead
        objectName: "posReadAhead"
        window: page.Window.window
        screens: [page.tablesScreen, page.checkoutScreen, page.historyScreen]
    }

    // Whenever the screen comes into view (its tab chosen, a screen over it
    // closed) the search field takes the keyboard, ready for the next scan.
    onVisibleChanged: {
        if (page.visible)
            focusSoon.restart()
    }
    Component.onCompleted: focusSoon.restart()
    // Once the screen is in its window and done moving.
    Timer {
        id: focusSoon
        interval: 0
        onTriggered: page.focusSearch()
    }
}
