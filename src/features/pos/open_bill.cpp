/*
 * Lets code outside the sell screen ask about the bill in progress and put it on hold. The screen
 * registers its cart with attach(), and the static methods work on that one shared pointer.
 * warning() and hold() both take their label from labelFor().
 */
#include "open_bill.h"

#include <QPointer>

#include "cart.h"
#include "clock.h"
#include "held_orders.h"
#include "i18n.h"
#include "notifier.h"
#include "session.h"

namespace
{
// Not owned. It turns null by itself when the cart is destroyed, and then there is simply no bill
// in progress.
QPointer<Cart> current;

std::optional<QString> openedFrom(const Cart &cart)
{
    const std::optional<QString> &table = cart.table();
    return table && !table->trimmed().isEmpty() ? table : std::nullopt;
}

QString freeLabel(const QString &wanted)
{
    QString label = wanted;
    // Numbering starts at 2: if "Signed out 14:05" is taken, "Signed out 14:05 2" is tried, then
    // "Signed out 14:05 3".
    for (int n = 2; HeldOrderRepo::instance().find(label); ++n)
        label = wanted + QLatin1Char(' ') + QString::number(n);
    return label;
}
} // namespace

void OpenBill::attach(Cart *cart)
{
    current = cart;
}

void OpenBill::detach(Cart *cart)
{
    // Only the attached cart can detach itself, so a screen that closes after a newer one has
    // opened does not remove the newer cart.
    if (current == cart)
        current = nullptr;
}

bool OpenBill::inProgress()
{
    return current && !current->isEmpty();
}

QString OpenBill::labelFor(Reason reason)
{
    if (current) {
        if (const auto from = openedFrom(*current))
            return *from;
    }
    const QString time = Clock::now().toString(QStringLiteral("HH:mm"));
    const QString wanted = reason == Reason::SignedOut ? t(QStringLiteral("Signed out {}"), { time })
                                                       : t(QStringLiteral("Selling turned off {}"), { time });
    QString label = wanted;
    // If the held bills cannot be read, the label stays as wanted, so there is still one to show.
    tellingFailures([&] { label = freeLabel(wanted); });
    return label;
}

QString OpenBill::warning(Reason reason)
{
    return t(QStringLiteral("The bill on the Sell screen will be held as {}."), { labelFor(reason) });
}

bool OpenBill::hold(Reason reason)
{
    if (!inProgress())
        return true;
    Cart &cart = *current;
    const QString label = labelFor(reason);
    const bool held = tellingFailures([&] {
        nlohmann::ordered_json payload = cart.toJson();
        // The stored cart names the label it is held under, not the table it had on the screen.
        payload["table"] = label.toStdString();
        const QString cashier = Session::instance().userName();
        HeldOrderRepo::instance().hold(label, cashier.isEmpty() ? std::nullopt : std::optional(cashier),
            payload, cart.totalCents(), openedFrom(cart));
    });
    if (!held)
        return false;
    // Cleared only after the hold succeeded; until then the screen has the only copy of these
    // edits.
    cart.clear();
    const QString told = reason == Reason::SignedOut
        ? t(QStringLiteral("The bill in progress was held as {} when signing out."), { label })
        : t(QStringLiteral("Selling was turned off for this account. The bill in progress was held as {}."),
            { label });
    Notifier::instance().notify(told);
    return true;
}
