import QtQuick
import QtQuick.Layouts

// One tab's screen in the home screen's stack of tabs: made the first time
// its tab is shown and kept from then on, so signing in makes only the
// screen it shows and each screen keeps its state.
Loader {
    id: screen

    // The tab is offered to this account.
    required property bool offered
    property bool shownOnce: StackLayout.isCurrentItem

    active: screen.offered && screen.shownOnce
    StackLayout.onIsCurrentItemChanged: {
        if (StackLayout.isCurrentItem)
            screen.shownOnce = true
    }
}
