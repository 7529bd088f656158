/*
 * Searches the customers table, lists those with dues and takes in new customer records. Incoming
 * records are gathered into one batch and inserted with Replace, so a known customer is
 * overwritten; nothing here deletes customers who are absent from the list.
 */
#include "customer_repo.h"

#include "db.h"
#include "service_slot.h"

namespace
{
ServiceSlot<CustomerRepo> registered;
} // namespace

CustomerRepo::CustomerRepo()
{
    registered.set(this);
}

CustomerRepo::~CustomerRepo()
{
    registered.clear(this);
}

CustomerRepo &CustomerRepo::instance()
{
    return registered.get("CustomerRepo");
}

std::vector<Customer> CustomerRepo::search(const QString &query)
{
    sql::Select select{.orderBy = QStringLiteral("name"), .limit = 50};
    const QString trimmed = query.trimmed();
    // A blank query sets no condition, so the first customers by name come back.
    if (!trimmed.isEmpty()) {
        // "ali" becomes "%ali%" and matches anywhere in the name or phone; a "%" or "_" in the
        // query still acts as a wildcard.
        const QString pattern = QLatin1Char('%') + trimmed + QLatin1Char('%');
        select.where = QStringLiteral("name LIKE ? OR phone LIKE ?");
        select.args = {pattern, pattern};
    }
    std::vector<Customer> list;
    for (const sql::Row &row : Db::instance().handle().select(QStringLiteral("customers"), select))
        list.push_back(Customer::fromRow(row));
    return list;
}

std::vector<Customer> CustomerRepo::withDues(int64_t limit)
{
    std::vector<Customer> list;
    for (const sql::Row &row : Db::instance().handle().select(QStringLiteral("customers"),
                                                              {.where = QStringLiteral("due_cents > 0 AND phone IS NOT NULL"),
                                                               .orderBy = QStringLiteral("due_cents DESC"),
                                                               .limit = limit}))
        list.push_back(Customer::fromRow(row));
    return list;
}

void CustomerRepo::replaceAll(const std::vector<Customer> &customers)
{
    // An empty list leaves the table as it is.
    if (customers.empty())
        return;
    sql::Batch batch;
    for (const Customer &customer : customers)
        batch.insert(QStringLiteral("customers"), customer.toRow(), sql::OnConflict::Replace);
    Db::instance().handle().apply(batch);
}
