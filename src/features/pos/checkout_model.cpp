/*
 * Turns the sell screen's cart into the texts and rows that checkout shows, and passes checkout's
 * edits back into that cart. The getters work out their values from the cart on each read, so one
 * `changed` signal refreshes them all; it follows the cart, the language and the shop type.
 * Payment goes from complete(), which checks the bill, to _take(), which saves the sale, empties
 * the cart, starts delivery and announces the result. A cash amount below the total takes a detour
 * through `confirmShort` and comes back in recordShort().
 */
#include "checkout_model.h"

#include <QtDebug>

#include "app_config.h"
#include "held_orders.h"
#include "i18n.h"
#include "kitchen_ticket.h"
#include "money.h"
#include "notifier.h"
#include "repo/sales_repo.h"
#include "services/receipt.h"
#include "services/thermal_printer.h"
#include "shop_type.h"
#include "sync.h"
#include "user_error.h"

namespace
{

// `key` is the same in every language, so a row can be recognised by it, while `label` and
// `amount` arrive ready to show.
QVariantMap totalRow(const QString &key, const QString &label, const QString &amount, bool tappable = false,
    bool strong = false)
{
    return { { QStringLiteral("key"), key }, { QStringLiteral("label"), label },
        { QStringLiteral("amount"), amount }, { QStringLiteral("tappable"), tappable },
        { QStringLiteral("strong"), strong } };
}

// Delivery starts now; what fails stays in the outbox and the sync strip shows it.
QCoro::Task<> deliverQuietly()
{
    // The caller does not await this task, so a delivery error has to end here; the sale itself is
    // already stored by then.
    try {
        co_await Sync::instance().drain();
    } catch (const std::exception &error) {
        qInfo("Delivery after a sale did not finish: %s", error.what());
    }
}

} // namespace

CheckoutModel::CheckoutModel(QObject *parent)
    : QObject(parent)
{
    // The getters return translated texts and depend on the shop type, so both changes must be
    // announced even when the cart stays the same.
    connect(&I18n::instance(), &I18n::currentChanged, this, &CheckoutModel::changed);
    connect(&Shop::instance(), &Shop::currentChanged, this, &CheckoutModel::changed);
    // The bill's lines hold finished texts in rows of their own, which `changed` does not rebuild;
    // they need their own refresh.
    connect(&I18n::instance(), &I18n::currentChanged, &m_lines, &CartLines::refresh);
    connect(&Shop::instance(), &Shop::currentChanged, &m_lines, &CartLines::refresh);
}

void CheckoutModel::setCart(Cart *cart)
{
    if (m_cart == cart)
        return;
    // Without this, edits to the previous cart would go on announcing changes here. Only
    // connections to this object are cut; `m_lines` follows the cart separately.
    if (m_cart)
        disconnect(m_cart, nullptr, this, nullptr);
    m_cart = cart;
    if (m_cart)
        connect(m_cart, &Cart::changed, this, &CheckoutModel::changed);
    // The lines switch before `changed` goes out, so whoever reads them on that signal already
    // sees the new cart's bill.
    m_lines.setCart(cart);
    emit changed();
}

QString CheckoutModel::title() const
{
    if (!m_cart || !m_cart->table())
        return t(QStringLiteral("Checkout"));
    return t(QStringLiteral("Table {}"), { *m_cart->table() });
}

bool CheckoutModel::offersKitchen() const
{
    return Shop::instance().current().kitchenTicket && m_cart && !m_cart->isEmpty();
}

bool CheckoutModel::offersTip() const
{
    return Shop::instance().current().tips;
}

bool CheckoutModel::hasCustomer() const
{
    return m_cart && m_cart->customer().has_value();
}

QString CheckoutModel::customerTitle() const
{
    return hasCustomer() ? m_cart->customer()->name : t(QStringLiteral("Walk-in customer"));
}

QString CheckoutModel::customerSubtitle() const
{
    if (hasCustomer() && m_cart->customer()->phone && !m_cart->customer()->phone->isEmpty())
        return *m_cart->customer()->phone;
    return t(QStringLiteral("Tap to attach a customer"));
}

QString CheckoutModel::method() const
{
    return m_cart ? m_cart->method() : QStringLiteral("cash");
}

// Amounts are in cents. A total of 25000 gives 25000, 50000, 100000, 500000; from 500000 upwards
// only the total itself is left.
QList<int64_t> CheckoutModel::_quickTenders(int64_t total)
{
    QList<int64_t> amounts { total };
    for (const int64_t note : { 10000, 20000, 50000, 100000, 500000 }) {
        if (note > total && !amounts.contains(note))
            amounts.append(note);
    }
    // A total below 10000 collects six amounts, the total and all five notes, and the cut drops
    // the 500000 note.
    return amounts.mid(0, 5);
}

QVariantList CheckoutModel::tenders() const
{
    QVariantList chips;
    if (!m_cart)
        return chips;
    const int64_t total = m_cart->totalCents();
    // Only the first chip can read "Exact", since the notes after it are strictly larger than the
    // total. `field` holds the amount even then, because that text goes into the cash field and is
    // parsed again by setCashText().
    for (const int64_t amount : _quickTenders(total)) {
        chips.append(QVariantMap {
            { QStringLiteral("label"), amount == total ? t(QStringLiteral("Exact")) : Money::format(amount) },
            { QStringLiteral("field"), Money::format(amount) },
            { QStringLiteral("cents"), qlonglong(amount) } });
    }
    return chips;
}

QVariantList CheckoutModel::totals() const
{
    QVariantList rows;
    if (!m_cart)
        return rows;
    const Cart &cart = *m_cart;
    const auto money = [](int64_t cents) { return AppConfig::formatMoney(cents); };
    rows.append(
        totalRow(QStringLiteral("subtotal"), t(QStringLiteral("Subtotal")), money(cart.subtotalCents())));
    // Tax and rounding are information only, so their rows disappear at zero.
    if (cart.taxCents() > 0)
        rows.append(totalRow(QStringLiteral("tax"), t(QStringLiteral("Tax")), money(cart.taxCents())));
    // This row stays at zero and reads "Add", because tapping it is the way to enter a discount.
    // The service charge below works the same way where the shop type has tips.
    rows.append(totalRow(QStringLiteral("discount"), t(QStringLiteral("Bill discount")),
        cart.billDiscountCents() == 0 ? t(QStringLiteral("Add"))
                                      : QLatin1Char('-') + money(cart.billDiscountCents()),
        true));
    if (offersTip())
        rows.append(totalRow(QStringLiteral("tip"), t(QStringLiteral("Service charge")),
            cart.tipCents() == 0 ? t(QStringLiteral("Add")) : money(cart.tipCents()), true));
    if (cart.roundingCents() != 0)
        rows.append(
            totalRow(QStringLiteral("rounding"), t(QStringLiteral("Rounding")), money(cart.roundingCents())));
    rows.append(
        totalRow(QStringLiteral("total"), t(QStringLiteral("Total")), money(cart.totalCents()), false, true));
    // A received amount of 0 counts as nothing tendered yet, so no change is shown for it.
    if (cart.method() == QLatin1String("cash") && cart.receivedCents() > 0)
        rows.append(
            totalRow(QStringLiteral("change"), t(QStringLiteral("Change")), money(cart.changeCents())));
    return rows;
}

QString CheckoutModel::takeText() const
{
    return t(QStringLiteral("Take {}"), { AppConfig::formatMoney(m_cart ? m_cart->totalCents() : 0) });
}

void CheckoutModel::setMethod(const QString &method)
{
    if (m_cart)
        tellingFailures([&] { m_cart->setMethod(method); });
}

void CheckoutModel::setCashText(const QString &text)
{
    // Parsing runs inside the guarded call, so an exception from reading the text is reported just
    // like one from the cart. The discount and tip methods below do the same.
    if (m_cart)
        tellingFailures([&] { m_cart->setReceived(Money::parse(text)); });
}

void CheckoutModel::minus(int line)
{
    // The row number comes from the screen and indexes items() directly, so one outside the bill
    // must be ignored. A quantity of 1 asks the cart for 0, and what happens to the line then is
    // the cart's decision.
    if (m_cart && line >= 0 && line < m_cart->lineCount())
        tellingFailures([&] { m_cart->setQty(line, m_cart->items()[size_t(line)].qty - 1); });
}

void CheckoutModel::plus(int line)
{
    if (m_cart && line >= 0 && line < m_cart->lineCount())
        tellingFailures([&] { m_cart->setQty(line, m_cart->items()[size_t(line)].qty + 1); });
}

void CheckoutModel::applyLineDiscount(int line, const QString &amount)
{
    if (m_cart)
        tellingFailures([&] { m_cart->setLineDiscount(line, Money::parse(amount)); });
}

void CheckoutModel::applyBillDiscount(const QString &amount)
{
    if (m_cart)
        tellingFailures([&] { m_cart->setBillDiscount(Money::parse(amount)); });
}

void CheckoutModel::applyTip(const QString &amount)
{
    if (m_cart)
        tellingFailures([&] { m_cart->setTip(Money::parse(amount)); });
}

void CheckoutModel::detachCustomer()
{
    if (m_cart)
        m_cart->setCustomer(std::nullopt);
}

void CheckoutModel::attachChosen(CustomerPickerModel *picker)
{
    if (!m_cart || !picker || !picker->chosen())
        return;
    // A copy, so that dropping a blank phone changes the bill's customer but not the picker's
    // choice.
    Customer customer = *picker->chosen();
    // A customer made offline carries the phone as typed, possibly empty.
    if (customer.phone && customer.phone->trimmed().isEmpty())
        customer.phone.reset();
    m_cart->setCustomer(customer);
}

void CheckoutModel::clear()
{
    if (m_cart)
        m_cart->clear();
}

void CheckoutModel::complete()
{
    // A kitchen ticket still being sent keeps `m_work` busy, and its bill cannot be taken until
    // that ends.
    if (!m_cart || m_cart->isEmpty() || m_work.busy())
        return;
    if (m_cart->method() == QLatin1String("credit") && !m_cart->customer()) {
        Notifier::instance().notify(t(QStringLiteral("An account sale needs a customer.")));
        return;
    }
    // With a total of 25000, a received 20000 stops here, and so does an untouched cash field,
    // which counts as 0. Other payment methods skip this check.
    if (m_cart->method() == QLatin1String("cash") && m_cart->receivedCents() < m_cart->totalCents()) {
        emit confirmShort(t(QStringLiteral("Tendered {} against {}. Record it anyway?"),
            { AppConfig::formatMoney(m_cart->receivedCents()),
                AppConfig::formatMoney(m_cart->totalCents()) }));
        return;
    }
    _take();
}

void CheckoutModel::recordShort()
{
    // The cart may have changed while the question was open, so the empty and busy checks run
    // again. The amount is not compared again, as the cashier has accepted the shortfall.
    if (m_cart && !m_cart->isEmpty() && !m_work.busy())
        _take();
}

void CheckoutModel::_take()
{
    try {
        const std::optional<QString> table = m_cart->table();
        // An empty table label is passed as none. If save() throws, `m_stored` keeps the previous
        // sale and the cart is not cleared, so the cashier can try again.
        m_stored
            = SalesRepo::instance().save(m_cart->toSale(), table && !table->isEmpty() ? table : std::nullopt);
        // The bill is paid: nothing may hold it again or take it twice.
        m_cart->clear();
    } catch (...) {
        Notifier::instance().notify(
            t(QStringLiteral("Could not save the sale: {}"), { userMessage(std::current_exception()) }));
        return;
    }
    // Not awaited: the completed screen appears without waiting for the network.
    deliverQuietly();
    emit saleStored();
}

void CheckoutModel::sendToKitchen()
{
    if (m_cart && !m_cart->isEmpty())
        m_work.run([this] { return _sendToKitchen(); });
}

QCoro::Task<> CheckoutModel::_sendToKitchen()
{
    QList<ReceiptLine> lines;
    // Lines, note and table are all read before the wait for the printer, so later edits to the
    // bill do not alter this ticket. It carries names and quantities; the other two texts stay
    // empty.
    for (const SaleItem &item : m_cart->items())
        lines.append(ReceiptLine { item.name, item.qty, QString(), QString() });
    const PrintResult result = co_await sendKitchenTicket(lines, m_cart->note(), m_cart->table());
    Notifier::instance().notify(
        result.outcome == PrintOutcome::Printed ? t(QStringLiteral("Sent to printer")) : result.reason);
}
