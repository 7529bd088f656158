#pragma once

#include <optional>

#include <QString>

class Cart;

// The bill on the sell screen, as seen from outside it. Signing out, signing
// in again and losing the selling features all end the sell screen; each asks
// here first, so the bill is held instead of dropped.
class OpenBill
{
public:
    enum class Reason { SignedOut, SellingTurnedOff };

    // The sell screen's cart, for as long as the screen lives.
    static void attach(Cart *cart);
    static void detach(Cart *cart);
    static bool inProgress();

    // The label the bill would be held under: its own table or name when it
    // was opened from one, otherwise one saying what happened and when.
    static QString labelFor(Reason reason);
    // What the cashier is told before agreeing, naming that label.
    static QString warning(Reason reason);
    // Holds the bill under `labelFor(reason)`, clears the screen and says so
    // in the snack-bar. True when there was nothing to hold or it is held;
    // false (after telling why) when it could not be held and is still on the screen.
    static bool hold(Reason reason);
};
