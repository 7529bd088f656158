// The customers and the message log of TestCustomers.
#include "test_customers.h"

#include "db.h"
#include "features/cem/customer_picker_model.h"
#include "network/api.h"
#include "prefs.h"
#include "repo/customer_repo.h"
#include "services/sms.h"
#include "sqlite/connection.h"
#include "sync_wait.h"
#include "test_db.h"

namespace
{

// A customer without a phone gets an explicit null, so QML reads null and not undefined. The casts
// settle on one QVariant constructor, because a 64-bit integer that is a plain long would be
// ambiguous.
QVariantMap customerMap(const Customer &customer)
{
    return { { QStringLiteral("id"), qlonglong(customer.id) }, { QStringLiteral("name"), customer.name },
        { QStringLiteral("phone"),
            customer.phone ? QVariant(*customer.phone) : QVariant::fromValue(nullptr) },
        { QStringLiteral("creditCents"), qlonglong(customer.creditCents) },
        { QStringLiteral("dueCents"), qlonglong(customer.dueCents) } };
}

} // namespace

TestCustomers &TestCustomers::instance()
{
    static TestCustomers *customers = new TestCustomers;
    return *customers;
}

// The text must be valid JSON, since parse() throws on anything else. The customer is passed to
// replaceAll() as a list of one.
void TestCustomers::putCustomer(const QString &json)
{
    CustomerRepo::instance().replaceAll(
        { Customer::fromJson(nlohmann::ordered_json::parse(json.toStdString())) });
}

void TestCustomers::putDebtors(int count)
{
    std::vector<Customer> customers;
    for (int i = 0; i < count; ++i) {
        Customer customer;
        customer.id = 70000 + i;
        customer.name = QStringLiteral("Debtor %1").arg(i);
        // The number is padded with zeros to seven digits: debtor 12 has id 70012, phone
        // 0770000012 and owes 1012 cents.
        customer.phone = QStringLiteral("077%1").arg(i, 7, 10, QLatin1Char('0'));
        customer.dueCents = 1000 + i;
        customers.push_back(customer);
    }
    CustomerRepo::instance().replaceAll(customers);
}

QVariantList TestCustomers::localCustomers(const QString &query)
{
    QVariantList list;
    for (const Customer &customer : CustomerRepo::instance().search(query))
        list << customerMap(customer);
    return list;
}

// Asks the server on each call and stores nothing here. An answer without "customers" makes at()
// throw.
QVariantList TestCustomers::serverCustomers()
{
    const nlohmann::ordered_json answer = syncWait(Api::instance().get(QStringLiteral("/pos/customers")));
    QVariantList list;
    for (const nlohmann::ordered_json &customer : answer.at("customers"))
        list << customerMap(Customer::fromJson(customer));
    return list;
}

// Gives an empty map when the object is null, is not a customer picker, or has nothing chosen yet.
QVariantMap TestCustomers::chosenCustomer(QObject *picker)
{
    auto *model = qobject_cast<CustomerPickerModel *>(picker);
    if (!model || !model->chosen())
        return {};
    return customerMap(*model->chosen());
}

// Deletes straight from the two tables; the server's customers stay as they are.
void TestCustomers::clear()
{
    Db::instance().handle().execute(QStringLiteral("DELETE FROM customers"));
    Db::instance().handle().execute(QStringLiteral("DELETE FROM sms_log"));
}

// The error and ref columns are not set, so they take the table's defaults. The caller gives the
// time, which lets a test add an old message.
void TestCustomers::addMessage(const QString &phone, const QString &body, const QString &channel,
    const QString &status, const QString &createdAt)
{
    Db::instance().handle().execute(
        QStringLiteral(
            "INSERT INTO sms_log (phone, body, channel, status, created_at) VALUES (?, ?, ?, ?, ?)"),
        { phone, body, channel, status, createdAt });
}

QVariantList TestCustomers::messageLog()
{
    return rowMaps(Sms::instance().log(),
        { QStringLiteral("phone"), QStringLiteral("body"), QStringLiteral("channel"),
            QStringLiteral("status"), QStringLiteral("error"), QStringLiteral("ref") });
}

// Counts in the table itself and not through Sms::log(), so whatever that leaves out is still
// counted.
int TestCustomers::messageLogCount()
{
    return Db::instance().handle().scalar(QStringLiteral("SELECT COUNT(*) FROM sms_log")).toInt();
}

QString TestCustomers::smsSignature()
{
    return Sms::instance().signature();
}

// Written to the preferences as given, with no check here that it is a known channel.
void TestCustomers::setSmsChannel(const QString &stored)
{
    Prefs::instance().setString(QStringLiteral("sms_channel"), stored);
}
