/*
 * Converts a customer between the struct, its database row and JSON. Incoming JSON is read
 * leniently, with fallback keys for the two balances, while a row must have a name. Missing
 * contact details stay unset and are stored as null.
 */
#include "customer.h"

#include "json_values.h"
#include "local_time.h"
#include "money.h"
#include "row_values.h"

using namespace rowvalues;
using jsonvalues::at;
using jsonvalues::Json;

// Stamps updated_at with the current time on each call, so two rows made from the same customer
// can differ; `fromRow` does not read that column back.
sql::Row Customer::toRow() const
{
    sql::Row row;
    row.set(QStringLiteral("id"), qlonglong(id));
    row.set(QStringLiteral("name"), name);
    row.set(QStringLiteral("phone"), orNull(phone));
    row.set(QStringLiteral("email"), orNull(email));
    row.set(QStringLiteral("address"), orNull(address));
    row.set(QStringLiteral("credit_cents"), cents(creditCents));
    row.set(QStringLiteral("due_cents"), cents(dueCents));
    row.set(QStringLiteral("updated_at"), LocalTime::nowIso());
    return row;
}

Customer Customer::fromRow(const sql::Row &row)
{
    Customer c;
    c.id = intOr(row, QStringLiteral("id"), 0);
    c.name = requiredText(row, QStringLiteral("name"));
    c.phone = optionalText(row, QStringLiteral("phone"));
    c.email = optionalText(row, QStringLiteral("email"));
    c.address = optionalText(row, QStringLiteral("address"));
    c.creditCents = intOr(row, QStringLiteral("credit_cents"), 0);
    c.dueCents = intOr(row, QStringLiteral("due_cents"), 0);
    return c;
}

Customer Customer::fromJson(const Json &json)
{
    Customer c;
    c.id = Money::_int(at(json, "id")).value_or(0);
    c.name = jsonvalues::textOr(at(json, "name"), QString());
    c.phone = jsonvalues::textOf(at(json, "phone"));
    c.email = jsonvalues::textOf(at(json, "email"));
    c.address = jsonvalues::textOf(at(json, "address"));
    // store_credit wins over credit unless it is absent or null; a store_credit of 0 is a value
    // and still wins.
    c.creditCents
        = Money::_cents(at(json, "store_credit").is_null() ? at(json, "credit") : at(json, "store_credit"));
    // The first of these that is present (null counts as absent).
    for (const char *key : {"due", "outstanding", "balance"}) {
        // With due null, outstanding 5 and balance 9, the loop stops at outstanding. A due of 0
        // also stops it, so a settled customer does not pick up a later key.
        if (!at(json, key).is_null()) {
            c.dueCents = Money::_cents(at(json, key));
            break;
        }
    }
    return c;
}
