/*
 * Holds one bill and works out its figures, from the first line added to the finished Sale or the
 * held-bill JSON. Only inputs are stored; subtotal, tax, rounding, total and change are computed
 * from them on each read. Edits that can raise the bill check their input, then run inside
 * _withinBounds, which trims the discounts and undoes the edit if a figure is too large. Mutators
 * emit changed last, so a refused edit notifies nobody. toJson and loadJson are a pair and must
 * agree on keys and units.
 */
#include "cart.h"

#include <algorithm>
#include <cmath>

#include <QUuid>

#include "amount_limits.h"
#include "clock.h"
#include "i18n.h"
#include "json_values.h"
#include "money.h"
#include "session.h"
#include "shop_type.h"
#include "user_error.h"

using Json = nlohmann::ordered_json;

namespace {

// A line as the cart may hold it: every amount and the quantity in bounds.
void checkLine(const SaleItem &line)
{
    limits::checkQty(line.qty);
    limits::checkAmount(line.priceCents);
    limits::checkAmount(line.discountCents);
    // Price and quantity can each be in bounds while their product is not, so the product is
    // checked as well.
    limits::checkAmount(limits::roundToCents(double(line.priceCents) * line.qty));
}

// The line before its discount: price × the exact quantity, to the cent.
int64_t lineAmount(const SaleItem &line)
{
    // Quantities may be fractions: 250 cents × 1.5 gives 375. _clampDiscounts uses this amount as
    // the ceiling for the line's discount.
    return limits::roundToCents(double(line.priceCents) * line.qty);
}

// Never returns, so the readers below can use the value straight after their type check. The
// expected type is translated by itself before it goes into the sentence.
[[noreturn]] void formatError(const QString &field, const char *expected)
{
    throw UserError(t(QStringLiteral("The held bill could not be opened: \"{}\" should be {}."),
        { field, t(QString::fromLatin1(expected)) }));
}

// Each reader returns nothing for a missing or null value and fails on a wrong type.
const Json *present(const Json &object, const char *key)
{
    const Json &value = jsonvalues::at(object, key);
    return value.is_null() ? nullptr : &value;
}

std::optional<int64_t> integerField(const Json &object, const char *key, const QString &name)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    // A real such as 2.0 is refused here, even though its value is whole; ids must be written as
    // integers.
    if (!v->is_number_integer())
        formatError(name, "a whole number");
    return v->get<int64_t>();
}

// Any number, its integer part kept (reals are truncated toward zero).
std::optional<int64_t> truncatedField(const Json &object, const char *key, const QString &name)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<int64_t>();
    if (!v->is_number_float())
        formatError(name, "a number");
    // 199.9 becomes 199 and -199.9 becomes -199. The fraction is gone before roundToCents, which
    // then has nothing left to round up.
    return limits::roundToCents(std::trunc(v->get<double>()));
}

std::optional<double> realField(const Json &object, const char *key, const QString &name)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    // Integers pass too, so a quantity written as 2 is read as 2.0.
    if (!v->is_number())
        formatError(name, "a number");
    return v->get<double>();
}

std::optional<QString> stringField(const Json &object, const char *key, const QString &name)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    // Stricter than textForm: a phone number written as a JSON number is an error here, while a
    // name or method goes through textForm.
    if (!v->is_string())
        formatError(name, "text");
    return QString::fromStdString(v->get<std::string>());
}

// Any value, in its text form.
std::optional<QString> textForm(const Json &object, const char *key)
{
    return jsonvalues::textOf(jsonvalues::at(object, key));
}

Json orNull(const std::optional<int64_t> &v)
{
    // The key is still written, with null as its value, which present() reads back as no value.
    return v ? Json(*v) : Json();
}

Json orNull(const std::optional<QString> &v)
{
    return v ? Json(v->toStdString()) : Json();
}

} // namespace

// The shop's rounding setting is copied, so changing it later does not alter a bill in progress;
// clear() reads it again, and loadJson may replace it.
Cart::Cart(QObject *parent) : QObject(parent), m_cashRounding(Shop::instance().current().cashRounding) {}

void Cart::_withinBounds(const std::function<void()> &change)
{
    // These three are all that gets put back. A change that touches other members must set them
    // after this call has returned, as loadJson and addBill do.
    const std::vector<SaleItem> items = m_items;
    const int64_t billDiscount = m_billDiscountCents;
    const int64_t tip = m_tipCents;
    // An exception thrown by the change itself skips the restore below, so a change must do its
    // own checks before it writes to the cart.
    change();
    _clampDiscounts();
    // Discounts lower the total, so an excessive sum of them would not show there and is checked
    // as a figure of its own. The tip needs no check of its own because the total includes it.
    const int64_t discounts = limits::addSaturating(lineDiscountCents(), m_billDiscountCents);
    for (int64_t figure : { subtotalCents(), taxCents(), totalCents(), discounts }) {
        if (figure > limits::kMaxCents || figure < -limits::kMaxCents) {
            m_items = items;
            m_billDiscountCents = billDiscount;
            m_tipCents = tip;
            throw UserError(t(QStringLiteral(
                "That bill is too large: the till takes at most 1,000,000,000.00 on one bill.")));
        }
    }
}

void Cart::_clampDiscounts()
{
    // A line of 2 × 250 with a discount of 600 is held to 500. The inner max keeps the upper limit
    // from falling below zero, which std::clamp does not allow; a line with a negative amount
    // therefore carries no discount.
    for (SaleItem &line : m_items)
        line.discountCents
            = std::clamp<int64_t>(line.discountCents, 0, std::max<int64_t>(lineAmount(line), 0));
    // Comes after the lines, because its ceiling is the subtotal of the lines as they now stand.
    m_billDiscountCents = std::clamp<int64_t>(m_billDiscountCents, 0, std::max<int64_t>(subtotalCents(), 0));
}

void Cart::add(const Product &product, int64_t priceCents, std::optional<int64_t> variantId, double qty)
{
    _withinBounds([&] {
        for (SaleItem &line : m_items) {
            // A line named otherwise (a variant label, a serial number) is an item of its own.
            if (line.productId == product.id && line.variantId == variantId && line.priceCents == priceCents
                && line.name == product.name) {
                // Worked on a copy: if checkLine fails, the exception leaves _withinBounds without
                // a restore, and the line in the cart must still be unchanged.
                SaleItem grown = line;
                grown.qty += qty;
                checkLine(grown);
                line = grown;
                return;
            }
        }
        SaleItem line;
        line.productId = product.id;
        line.variantId = variantId;
        line.name = product.name;
        line.qty = qty;
        line.priceCents = priceCents;
        line.discountCents = 0;
        line.taxRate = product.taxRate;
        checkLine(line);
        m_items.push_back(std::move(line));
    });
    // Also reached when an existing line grew, since the return in the loop leaves only the
    // lambda.
    emit changed();
}

void Cart::addLine(const SaleItem &item)
{
    checkLine(item);
    // Always a new line at the end, even when an equal one exists; only add and addBill merge.
    _withinBounds([&] { m_items.push_back(item); });
    emit changed();
}

void Cart::setQty(int index, double qty)
{
    // An index outside the list changes nothing and sends no signal.
    if (!_validIndex(index))
        return;
    if (qty <= 0) {
        // Zero or less removes the line, and later lines move down one index. If the subtotal
        // falls from 800 to 300, a bill discount of 600 is then cut to 300.
        m_items.erase(m_items.begin() + index);
        _clampDiscounts();
    } else {
        SaleItem changedLine = m_items[size_t(index)];
        changedLine.qty = qty;
        checkLine(changedLine);
        _withinBounds([&] { m_items[size_t(index)] = changedLine; });
    }
    emit changed();
}

void Cart::setLineDiscount(int index, int64_t cents)
{
    if (!_validIndex(index))
        return;
    limits::checkAmount(cents);
    // Clamped to the line's own amount (price × the exact quantity) with the rest.
    _withinBounds([&] { m_items[size_t(index)].discountCents = cents; });
    emit changed();
}

void Cart::setBillDiscount(int64_t cents)
{
    limits::checkAmount(cents);
    // With a subtotal of 800, a discount of 900 is stored as 800. The amount typed is not kept, so
    // adding lines later does not bring the 900 back.
    m_billDiscountCents = std::clamp<int64_t>(cents, 0, std::max<int64_t>(subtotalCents(), 0));
    emit changed();
}

void Cart::setTip(int64_t cents)
{
    limits::checkAmount(cents);
    _withinBounds([&] { m_tipCents = std::max<int64_t>(cents, 0); });
    emit changed();
}

void Cart::setMethod(const QString &method)
{
    m_method = method;
    m_receivedCents = 0;
    emit changed();
}

void Cart::setReceived(int64_t cents)
{
    limits::checkAmount(cents);
    m_receivedCents = cents;
    emit changed();
}

void Cart::setCustomer(const std::optional<Customer> &customer)
{
    m_customer = customer;
    emit changed();
}

void Cart::setTable(const std::optional<QString> &table)
{
    m_table = table;
    emit changed();
}

void Cart::clear()
{
    m_items.clear();
    m_customer.reset();
    m_billDiscountCents = 0;
    m_method = QStringLiteral("cash");
    m_receivedCents = 0;
    m_tipCents = 0;
    m_table.reset();
    m_note.reset();
    // A held bill may have brought its own rounding choice; the next bill starts from the shop's
    // current one.
    m_cashRounding = Shop::instance().current().cashRounding;
    emit changed();
}

void Cart::addBill(const Cart &other)
{
    // Worked out aside first, so a line out of bounds leaves this bill as it was.
    std::vector<SaleItem> items = m_items;
    for (const SaleItem &line : other.m_items) {
        // The tax rate must match as well, so lines taxed differently stay apart. The search
        // covers lines already taken from the other bill, so equal lines within it merge too.
        auto equal = std::find_if(items.begin(), items.end(), [&](const SaleItem &mine) {
            return mine.productId == line.productId && mine.variantId == line.variantId
                && mine.priceCents == line.priceCents && mine.name == line.name
                && mine.taxRate == line.taxRate;
        });
        if (equal == items.end()) {
            items.push_back(line);
            continue;
        }
        // Quantities 2 and 3 become 5, and discounts 100 and 50 become 150; the merged line is
        // then checked as a whole.
        equal->qty += line.qty;
        equal->discountCents = limits::addSaturating(equal->discountCents, line.discountCents);
        checkLine(*equal);
    }
    _withinBounds([&] {
        m_items = std::move(items);
        m_billDiscountCents = limits::addSaturating(m_billDiscountCents, other.m_billDiscountCents);
        m_tipCents = limits::addSaturating(m_tipCents, other.m_tipCents);
    });
    // Taken over only once the amounts have passed. The other bill's method, table, note and
    // received cash are not carried across.
    if (!m_customer)
        m_customer = other.m_customer;
    emit changed();
}

int64_t Cart::subtotalCents() const
{
    int64_t sum = 0;
    // Sums here saturate instead of wrapping, so a huge bill still looks too large to
    // _withinBounds.
    for (const SaleItem &line : m_items)
        sum = limits::addSaturating(sum, line.lineCents());
    return sum;
}

int64_t Cart::lineDiscountCents() const
{
    int64_t sum = 0;
    for (const SaleItem &line : m_items)
        sum = limits::addSaturating(sum, line.discountCents);
    return sum;
}

int64_t Cart::taxCents() const
{
    int64_t sum = 0;
    for (const SaleItem &line : m_items)
        sum = limits::addSaturating(sum, line.taxCents());
    return sum;
}

int64_t Cart::grossCents() const
{
    using limits::addSaturating;
    // Subtotal 1000, tax 80, tip 50 and bill discount 130 give 1000. Tax is summed from the lines
    // alone, so the bill discount does not reduce it.
    return addSaturating(
        addSaturating(addSaturating(subtotalCents(), taxCents()), m_tipCents), -m_billDiscountCents);
}

int64_t Cart::roundingCents() const
{
    if (!m_cashRounding || m_method != QLatin1String("cash"))
        return 0;
    const int64_t gross = grossCents();
    // The difference, not the rounded sum: if roundCash turns 1003 into 1000, this is -3 and
    // totalCents comes to 1000. Switching the method away from cash brings the total back to 1003.
    return Money::roundCash(gross) - gross;
}

int64_t Cart::totalCents() const
{
    return limits::addSaturating(grossCents(), roundingCents());
}

int64_t Cart::receivedCents() const
{
    if (m_method == QLatin1String("cash"))
        return m_receivedCents;
    if (m_method == QLatin1String("credit"))
        return 0;
    // Any method other than cash and credit counts as paid in full, including an unfamiliar one
    // loaded from a held bill.
    return totalCents();
}

int64_t Cart::changeCents() const
{
    if (m_method != QLatin1String("cash"))
        return 0;
    // Cash of 2000 on a total of 1750 gives 250; too little cash, or none entered, gives 0 and not
    // a negative amount.
    const int64_t change = limits::addSaturating(m_receivedCents, -totalCents());
    return change < 1 ? 0 : change;
}

QString Cart::_noteForSale() const
{
    QStringList parts;
    if (m_table && !m_table->isEmpty()) {
        // The shop's setting at the time of sale picks the prefix, so table 5 with a note gives
        // "Table 5 · no onions" or "Ref 5 · no onions".
        const bool tables = Shop::instance().current().tables;
        parts << (tables ? QStringLiteral("Table ") : QStringLiteral("Ref ")) + *m_table;
    }
    if (m_note && !m_note->trimmed().isEmpty())
        parts << m_note->trimmed();
    return parts.join(QStringLiteral(" · "));
}

Sale Cart::toSale() const
{
    Sale sale;
    // Each call makes a new identifier, and the sales table requires it to be unique. Call toSale
    // once per sale and keep the result; a second call describes a different sale. The cart itself
    // is not cleared here.
    sale.offlineUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_customer) {
        sale.customerId = m_customer->id;
        sale.customerName = m_customer->name;
        sale.customerPhone = m_customer->phone;
    }
    sale.items = m_items;
    sale.subtotalCents = subtotalCents();
    // Both kinds of discount in one figure, whereas grossCents subtracts only the bill's own. The
    // tip is given no field of its own here and reaches the sale only inside the total.
    sale.discountCents = m_billDiscountCents + lineDiscountCents();
    sale.taxCents = taxCents();
    sale.roundingCents = roundingCents();
    sale.totalCents = grossCents() + roundingCents();
    // Cash with nothing typed was taken as exact; card pays the total; an
    // account sale pays nothing now (the total goes on the customer's account).
    const int64_t received = receivedCents();
    // On a cash total of 1750, nothing entered records 1750 paid with no change, and 2000 entered
    // records 2000 paid with 250 change.
    if (m_method == QLatin1String("credit"))
        sale.paidCents = 0;
    else
        sale.paidCents = received < 1 ? sale.totalCents : received;
    sale.changeCents = changeCents();
    sale.method = m_method;
    sale.status = QStringLiteral("completed");
    sale.cashier = Session::instance().userName(); // whoever is signed in now
    const QString note = _noteForSale();
    if (!note.isEmpty())
        sale.note = note;
    sale.createdAt = Clock::now();
    return sale;
}

Json Cart::toJson() const
{
    Json items = Json::array();
    for (const SaleItem &line : m_items) {
        Json item = Json::object();
        item["product_id"] = orNull(line.productId);
        item["variant_id"] = orNull(line.variantId);
        item["name"] = line.name.toStdString();
        item["qty"] = line.qty;
        // Amounts are written in cents although the keys do not say so, and loadJson reads them as
        // cents. The cash received is left out, so a reopened bill starts with none.
        item["price"] = line.priceCents;
        item["discount"] = line.discountCents;
        item["tax_rate"] = line.taxRate;
        items.push_back(std::move(item));
    }
    Json json = Json::object();
    json["items"] = std::move(items);
    json["customer_id"] = m_customer ? Json(m_customer->id) : Json();
    json["customer_name"] = m_customer ? Json(m_customer->name.toStdString()) : Json();
    json["customer_phone"] = m_customer ? orNull(m_customer->phone) : Json();
    json["bill_discount"] = m_billDiscountCents;
    json["tip"] = m_tipCents;
    json["method"] = m_method.toStdString();
    json["table"] = orNull(m_table);
    json["note"] = orNull(m_note);
    json["round_cash"] = m_cashRounding;
    return json;
}

void Cart::loadJson(const Json &payload)
{
    if (!payload.is_object())
        throw UserError(t(QStringLiteral("The held bill could not be opened: it is not a bill.")));

    // Read everything first, so a format error leaves the cart as it was.
    std::vector<SaleItem> items;
    if (const Json *list = present(payload, "items")) {
        if (!list->is_array())
            formatError(QStringLiteral("items"), "a list");
        int index = 0;
        for (const Json &entry : *list) {
            // The index advances before entries that are not objects are skipped, so an error such
            // as "items[2].qty" names the real position in the list.
            const QString at = QStringLiteral("items[%1].").arg(index++);
            if (!entry.is_object())
                continue;
            SaleItem line;
            line.productId = integerField(entry, "product_id", at + QStringLiteral("product_id"));
            line.variantId = integerField(entry, "variant_id", at + QStringLiteral("variant_id"));
            line.name = textForm(entry, "name").value_or(QString());
            // A missing quantity means one piece, while a missing price, discount or tax rate
            // means zero.
            line.qty = realField(entry, "qty", at + QStringLiteral("qty")).value_or(1.0);
            line.priceCents = truncatedField(entry, "price", at + QStringLiteral("price")).value_or(0);
            line.discountCents = truncatedField(entry, "discount", at + QStringLiteral("discount")).value_or(0);
            line.taxRate = realField(entry, "tax_rate", at + QStringLiteral("tax_rate")).value_or(0.0);
            checkLine(line);
            items.push_back(std::move(line));
        }
    }
    std::optional<Customer> customer;
    // The id decides whether there is a customer at all; a name or phone without one is ignored.
    if (const auto id = integerField(payload, "customer_id", QStringLiteral("customer_id"))) {
        Customer c;
        c.id = *id;
        c.name = textForm(payload, "customer_name").value_or(QString());
        c.phone = stringField(payload, "customer_phone", QStringLiteral("customer_phone"));
        customer = c;
    }
    const int64_t billDiscount = truncatedField(payload, "bill_discount", QStringLiteral("bill_discount")).value_or(0);
    const int64_t tip = truncatedField(payload, "tip", QStringLiteral("tip")).value_or(0);
    limits::checkAmount(billDiscount);
    limits::checkAmount(tip);
    const QString method = textForm(payload, "method").value_or(QStringLiteral("cash"));
    const auto table = stringField(payload, "table", QStringLiteral("table"));
    const auto note = stringField(payload, "note", QStringLiteral("note"));
    // Used when the payload does not say; otherwise the bill keeps the rounding it was held with.
    bool roundCash = Shop::instance().current().cashRounding;
    if (const Json *v = present(payload, "round_cash")) {
        if (!v->is_boolean())
            formatError(QStringLiteral("round_cash"), "true or false");
        roundCash = v->get<bool>();
    }

    // A discount the lines cannot carry any more is held to them, as when editing.
    _withinBounds([&] {
        m_items = std::move(items);
        m_billDiscountCents = billDiscount;
        m_tipCents = tip;
    });
    // Set only now because _withinBounds would not put these back if the amounts were refused.
    m_customer = std::move(customer);
    m_method = method;
    m_receivedCents = 0;
    m_table = table;
    m_note = note;
    m_cashRounding = roundCash;
    emit changed();
}
