/*
 * Parks unpaid bills in the held_orders table under a label and reads them back. `hold` writes the
 * cart as JSON text in the payload column, and `fromRow` parses that text again for `find` and
 * `all`. Each query goes through Db::instance().handle(), so the first one may open and migrate
 * the file, and can throw. The opening time and kitchen mark live in the row that `hold` replaces,
 * so it has to carry them over itself.
 */
#include "held_orders.h"

#include "db.h"
#include "i18n.h"
#include "local_time.h"
#include "models/row_values.h"
#include "service_slot.h"

using Json = nlohmann::ordered_json;

// Negative when `now` is earlier than createdAt; from 12:00:00 to 12:01:30 it gives 90000.
int64_t HeldOrder::openForMs(const QDateTime &now) const
{
    return createdAt.msecsTo(now);
}

HeldOrder HeldOrder::fromRow(const sql::Row &row)
{
    HeldOrder order;
    order.label = rowvalues::requiredText(row, QStringLiteral("label"));
    order.seats = rowvalues::optionalInt(row, QStringLiteral("seats"));
    const QString payload = rowvalues::optionalText(row, QStringLiteral("payload")).value_or(QString());
    // With exceptions off, broken text gives a discarded value; that, or JSON that is not an
    // object, leaves the cart as the empty object it starts with.
    Json decoded = Json::parse(payload.toStdString(), nullptr, false);
    if (!decoded.is_discarded() && decoded.is_object())
        order.cart = std::move(decoded);
    order.totalCents = rowvalues::intOr(row, QStringLiteral("total_cents"), 0);
    order.createdAt = rowvalues::requiredTime(row, QStringLiteral("created_at"));
    // Read for its check alone: a missing or unreadable updated_at throws, though the value is not
    // kept.
    rowvalues::requiredTime(row, QStringLiteral("updated_at"));
    order.sentToKitchenAt = rowvalues::optionalTime(row, QStringLiteral("sent_to_kitchen_at"));
    return order;
}

namespace
{
ServiceSlot<HeldOrderRepo> registered;
} // namespace

HeldOrderRepo::HeldOrderRepo()
{
    registered.set(this);
}

HeldOrderRepo::~HeldOrderRepo()
{
    registered.clear(this);
}

HeldOrderRepo &HeldOrderRepo::instance()
{
    return registered.get("HeldOrderRepo");
}

HeldLabelTaken::HeldLabelTaken(const QString &label)
    : UserError(t(QStringLiteral("{} already has a bill on hold."), { label }))
{
}

void HeldOrderRepo::hold(const QString &label, const std::optional<QString> &openedBy, const Json &cart,
    int64_t totalCents, const std::optional<QString> &from, WhenTaken whenTaken)
{
    sql::Connection &db = Db::instance().handle();
    const QString now = LocalTime::nowIso();
    sql::Transaction tx(db);
    const auto existing = db.queryOne(
        QStringLiteral("SELECT id, created_at, sent_to_kitchen_at FROM held_orders WHERE label = ? LIMIT 1"), {label});
    // False when there is no `from`, so a new bill under a taken label counts as another bill.
    const bool sameBill = from && *from == label;
    // Thrown before any write, so both bills stay as they were.
    if (existing && !sameBill && whenTaken == WhenTaken::Refuse)
        throw HeldLabelTaken(label);
    // The bill that stays under the label keeps its opening time and kitchen mark.
    const bool keepTimes = existing && (sameBill || whenTaken == WhenTaken::Update);

    sql::Row row;
    row.set(QStringLiteral("label"), label);
    row.set(QStringLiteral("seats"), QVariant());
    row.set(QStringLiteral("note"), QVariant());
    row.set(QStringLiteral("payload"), QString::fromStdString(cart.dump()));
    row.set(QStringLiteral("total_cents"), qlonglong(totalCents));
    row.set(QStringLiteral("opened_by"), rowvalues::orNull(openedBy));
    // A bill moved from T1 to a free T2 finds no existing row, so it gets the current time and no
    // kitchen mark; with Update onto a taken T2 it takes over T2's.
    row.set(QStringLiteral("created_at"),
        keepTimes ? existing->value(QStringLiteral("created_at")) : QVariant(now));
    row.set(QStringLiteral("updated_at"), now);
    row.set(QStringLiteral("sent_to_kitchen_at"),
        keepTimes ? existing->value(QStringLiteral("sent_to_kitchen_at")) : QVariant());
    // Deliberate by now: the label is free, or this is its own bill, or the cashier chose.
    db.insert(QStringLiteral("held_orders"), row, sql::OnConflict::Replace);
    // Skipped for the same bill, since it would delete the row just written.
    if (from && !sameBill)
        db.remove(QStringLiteral("held_orders"), QStringLiteral("label = ?"), { *from });
    tx.commit();
}

std::optional<HeldOrder> HeldOrderRepo::find(const QString &label)
{
    const auto row = Db::instance().handle().queryOne(
        QStringLiteral("SELECT * FROM held_orders WHERE label = ? LIMIT 1"), { label });
    if (!row)
        return std::nullopt;
    return HeldOrder::fromRow(*row);
}

// Sorted by created_at; one row that `fromRow` rejects makes the whole call throw.
std::vector<HeldOrder> HeldOrderRepo::all()
{
    std::vector<HeldOrder> list;
    for (const sql::Row &row :
         Db::instance().handle().select(QStringLiteral("held_orders"), {.orderBy = QStringLiteral("created_at")}))
        list.push_back(HeldOrder::fromRow(row));
    return list;
}

int64_t HeldOrderRepo::count()
{
    const auto row = Db::instance().handle().queryOne(QStringLiteral("SELECT COUNT(*) c FROM held_orders"));
    return row ? row->value(QStringLiteral("c")).toLongLong() : 0;
}

void HeldOrderRepo::release(const QString &label)
{
    Db::instance().handle().remove(QStringLiteral("held_orders"), QStringLiteral("label = ?"), {label});
}

// Leaves updated_at alone. A later `hold` of the same bill under this label copies the mark
// forward.
void HeldOrderRepo::markSentToKitchen(const QString &label)
{
    sql::Row values;
    values.set(QStringLiteral("sent_to_kitchen_at"), LocalTime::nowIso());
    Db::instance().handle().update(QStringLiteral("held_orders"), values, QStringLiteral("label = ?"), {label});
}
