// The catalogue, held bills, bills, sales and outbox of TestStore.
#include "test_store.h"

#include <QDateTime>
#include <QLocale>
#include <QUuid>

#include "cart.h"
#include "clock.h"
#include "db.h"
#include "held_orders.h"
#include "local_time.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "sqlite/connection.h"
#include "sync.h"
#include "sync_wait.h"
#include "test_db.h"
#include "ui_support.h"

namespace
{

// Puts the till's database into a known state for the selling screens and reads back what they
// stored. Sales and held bills are written through their repositories, while clearing tables and
// adding outbox records is plain SQL on the shared connection. The functions that change the
// outbox by SQL call Sync::refreshPending afterwards, because Sync has no part in those
// statements. Ages in minutes are counted back from Clock, so they follow a pinned time.
Sale historySale(
    const QDateTime &madeAt, const QString &customer, const QString &phone, const QString &method)
{
    Sale sale;
    sale.offlineUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // An empty name or phone leaves the field unset, so a walk-in sale has no customer instead of
    // one with an empty name.
    if (!customer.isEmpty())
        sale.customerName = customer;
    if (!phone.isEmpty())
        sale.customerPhone = phone;
    SaleItem item;
    item.name = QStringLiteral("Plain Tea");
    item.qty = 2;
    item.priceCents = 150;
    sale.items = { item };
    sale.subtotalCents = sale.totalCents = item.lineCents();
    // Two at 150 cents make a total of 300. A credit sale has paid 0 of it, and any other method
    // the full 300.
    sale.paidCents = method == QLatin1String("credit") ? 0 : sale.totalCents;
    sale.method = method;
    sale.createdAt = madeAt;
    return sale;
}

} // namespace

TestStore &TestStore::instance()
{
    static TestStore *store = new TestStore;
    return *store;
}

void TestStore::fetchCatalogue()
{
    // A real token: the one TestSupport.setFeatures stores is not the server's.
    UiSupport::instance().signIn();
    // Waits for the download to end, so the products are there when the test goes on.
    syncWait(Sync::instance().pullCatalogue());
}

void TestStore::putProduct(const QString &json)
{
    // Text that is not valid JSON makes parse throw before the catalogue is touched.
    CatalogRepo::instance().replaceProducts(
        { Product::fromJson(nlohmann::ordered_json::parse(json.toStdString())) });
}

void TestStore::clearCatalogue()
{
    sql::Connection &db = Db::instance().handle();
    db.execute(QStringLiteral("DELETE FROM products"));
    db.execute(QStringLiteral("DELETE FROM categories"));
}

void TestStore::setCatalogueFetched(int minutesAgo)
{
    // Never downloaded is stored as no entry at all, so the key is deleted instead of being given
    // a special value.
    if (minutesAgo < 0) {
        Db::instance().handle().execute(QStringLiteral("DELETE FROM kv WHERE k = 'catalogue_synced_at'"));
        return;
    }
    // 90 minutes ago is 5400 seconds back. The LL suffix makes the product 64 bits wide.
    Db::instance().put(
        QStringLiteral("catalogue_synced_at"), LocalTime::toIso(Clock::now().addSecs(-60LL * minutesAgo)));
}

void TestStore::holdBill(const QString &label, int minutesAgo, qint64 totalCents, bool toKitchen)
{
    // hold() is given no time, so the clock itself is moved back while the bill is stored. The
    // moment read here is pinned again at the end, once nothing more is to be dated in the past.
    const QDateTime now = Clock::now();
    Clock::pin(now.addSecs(-60LL * minutesAgo));
    // The additional braces around the item make "items" an array of one object. The quantity is 1
    // and the price is the whole total, so the line adds up to the total passed to hold().
    const nlohmann::ordered_json cart
        = { { "items",
                { { { "product_id", 101 }, { "variant_id", nullptr }, { "name", "Samba Rice 5 kg" },
                    { "qty", 1.0 }, { "price", totalCents }, { "discount", 0 }, { "tax_rate", 0.0 } } } },
              { "table", label.toStdString() } };
    // Holding a label again re-holds that same bill, as the sell screen does.
    HeldOrderRepo::instance().hold(label, QStringLiteral("Owner"), cart, totalCents, label);
    // The bill is looked up by its label, so it has to be held first.
    if (toKitchen)
        HeldOrderRepo::instance().markSentToKitchen(label);
    Clock::pin(now);
}

QStringList TestStore::heldLabels()
{
    QStringList labels;
    for (const HeldOrder &order : HeldOrderRepo::instance().all())
        labels << order.label;
    return labels;
}

void TestStore::clearHeld()
{
    // A test may have left the table hidden, and the DELETE needs it back.
    breakHeldBills(false);
    Db::instance().handle().execute(QStringLiteral("DELETE FROM held_orders"));
}

void TestStore::breakHeldBills(bool broken)
{
    hideTable(QStringLiteral("held_orders"), broken);
}

QStringList TestStore::cartLines(QObject *cart)
{
    QStringList lines;
    // An object that is not a Cart, or null, gives an empty list.
    if (auto *bill = qobject_cast<Cart *>(cart)) {
        // The shortest form writes 1.0 as "1" and 0.75 as "0.75". The price is in cents, so two
        // teas at 1.50 read "Plain Tea × 2 @ 150".
        for (const SaleItem &item : bill->items())
            lines << QStringLiteral("%1 × %2 @ %3")
                         .arg(item.name, QString::number(item.qty, 'g', QLocale::FloatingPointShortest))
                         .arg(item.priceCents);
    }
    return lines;
}

void TestStore::attachCustomer(QObject *cart, const QString &name, const QString &phone)
{
    Customer customer;
    // Every customer attached here has the same id, so two of them differ only in name and phone.
    customer.id = 7;
    customer.name = name;
    if (!phone.isEmpty())
        customer.phone = phone;
    if (auto *bill = qobject_cast<Cart *>(cart))
        bill->setCustomer(customer);
}

QVariantMap TestStore::lastSale()
{
    const std::vector<Sale> sales = SalesRepo::instance().recent(1);
    // With no sale stored the map is empty, so a test reads missing values, not zeros.
    if (sales.empty())
        return {};
    const Sale &sale = sales.front();
    // One entry for each line of the sale, in the order of its items, with "0" for a line without
    // a discount.
    QStringList discounts;
    for (const SaleItem &item : sale.items)
        discounts << QString::number(item.discountCents);
    return { { QStringLiteral("total"), qlonglong(sale.totalCents) },
        { QStringLiteral("paid"), qlonglong(sale.paidCents) },
        { QStringLiteral("change"), qlonglong(sale.changeCents) }, { QStringLiteral("method"), sale.method },
        { QStringLiteral("discount"), qlonglong(sale.discountCents) },
        { QStringLiteral("lineDiscounts"), discounts },
        { QStringLiteral("customer"), sale.customerName.value_or(QString()) },
        { QStringLiteral("reference"), sale.reference() }, { QStringLiteral("uuid"), sale.offlineUuid } };
}

QString TestStore::storeSale(
    const QString &isoLocal, const QString &customer, const QString &phone, const QString &method)
{
    // ISO text without an offset is read as local time.
    return SalesRepo::instance()
        .save(historySale(QDateTime::fromString(isoLocal, Qt::ISODate), customer, phone, method))
        .reference();
}

QStringList TestStore::storeSales(int count)
{
    // Each sale its own transaction, as the till stores them, without waiting for the disk each time.
    sql::Connection &db = Db::instance().handle();
    // With synchronous off SQLite does not wait for the disk at each commit. The setting belongs
    // to the connection the whole till shares, so it is put back to FULL after the loop.
    db.executeScript(QStringLiteral("PRAGMA synchronous = OFF;"));
    const QDateTime first(QDate(2024, 3, 5), QTime(9, 5));
    QStringList references;
    // Sale 0 is made at 09:05 and sale 2 at 09:07, so the order of the references is also the
    // order in time.
    for (int i = 0; i < count; ++i)
        references << SalesRepo::instance()
                          .save(historySale(
                              first.addSecs(60LL * i), QString(), QString(), QStringLiteral("cash")))
                          .reference();
    db.executeScript(QStringLiteral("PRAGMA synchronous = FULL;"));
    // Once after the loop is enough, as the refresh concerns the outbox as a whole.
    Sync::instance().refreshPending();
    return references;
}

void TestStore::clearSales()
{
    Db::instance().handle().execute(QStringLiteral("DELETE FROM sales"));
    // The outbox goes too, so no record of a deleted sale is left waiting; clearOutbox also
    // refreshes Sync.
    clearOutbox();
}

void TestStore::addStuckRecords(int count)
{
    // The number of tries is bound from Sync's own limit, so the records still count as given up
    // if that limit changes.
    for (int i = 0; i < count; ++i)
        Db::instance().handle().execute(
            QStringLiteral("INSERT INTO outbox (kind, ref, payload, created_at, tries, last_error)"
                           " VALUES ('customer', NULL, '{}', '2024-01-01T10:00:00.000', ?, 'Refused')"),
            { Sync::kMaxTries });
    Sync::instance().refreshPending();
}

void TestStore::addWaitingRecords(int count)
{
    // tries and last_error are left to the table's defaults, which is what sets these records
    // apart from the stuck ones.
    for (int i = 0; i < count; ++i)
        Db::instance().handle().execute(
            QStringLiteral("INSERT INTO outbox (kind, ref, payload, created_at) VALUES ('customer', NULL, "
                           "'{\"name\": \"Nimal\"}', '2024-01-01T10:00:00.000')"));
    Sync::instance().refreshPending();
}

void TestStore::clearOutbox()
{
    Db::instance().handle().execute(QStringLiteral("DELETE FROM outbox"));
    Sync::instance().refreshPending();
}

QVariantList TestStore::outboxRows()
{
    // Ordering by id returns the records in the order they were added.
    return rowMaps(
        Db::instance().handle().select(QStringLiteral("outbox"), { .orderBy = QStringLiteral("id") }),
        { QStringLiteral("kind"), QStringLiteral("payload") });
}
