// The till's own data behind the selling screens, in the real database: the
// catalogue (the demo server's, or products given here), held bills of a
// given age, the bill on a sell screen, stored sales and the outbox of
// records waiting for the server. To QML it is "TestStore".
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class TestStore : public QObject
{
    Q_OBJECT

public:
    static TestStore &instance();

    // Signs in to the demo server and downloads its catalogue.
    Q_INVOKABLE void fetchCatalogue();
    // Adds (or overwrites) a product given as the server sends it.
    Q_INVOKABLE void putProduct(const QString &json);
    // Empties the catalogue (products and categories).
    Q_INVOKABLE void clearCatalogue();
    // The catalogue as downloaded `minutesAgo` before the clock's now; a
    // negative number: never downloaded.
    Q_INVOKABLE void setCatalogueFetched(int minutesAgo);

    // Holds a bill of one line under `label`, `minutesAgo` before the clock's now.
    Q_INVOKABLE void holdBill(const QString &label, int minutesAgo, qint64 totalCents, bool toKitchen);
    Q_INVOKABLE QStringList heldLabels();
    Q_INVOKABLE void clearHeld();
    // Makes the held bills unreadable (their table gone), or readable again.
    Q_INVOKABLE void breakHeldBills(bool broken);

    // The bill's lines as "name × qty @ price" (qty in its shortest form).
    Q_INVOKABLE QStringList cartLines(QObject *cart);
    Q_INVOKABLE void attachCustomer(QObject *cart, const QString &name, const QString &phone);

    // The newest stored sale: total, paid, change, method, discount, line
    // discounts, customer, reference and offline id.
    Q_INVOKABLE QVariantMap lastSale();
    // Stores one sale of a single line, 2 × 1.50, made at `isoLocal` and paid by
    // `method`; to the named customer with this phone when given (either may be
    // empty). Its reference.
    Q_INVOKABLE QString storeSale(
        const QString &isoLocal, const QString &customer, const QString &phone, const QString &method);
    // `count` walk-in cash sales like it, a minute apart from 2024-03-05 09:05;
    // their references, oldest first.
    Q_INVOKABLE QStringList storeSales(int count);
    // No sales and an empty outbox.
    Q_INVOKABLE void clearSales();

    // Records that gave up, so they stay in the outbox whatever a pass does.
    Q_INVOKABLE void addStuckRecords(int count);
    // Records that wait for the next pass.
    Q_INVOKABLE void addWaitingRecords(int count);
    Q_INVOKABLE void clearOutbox();
    // The outbox as kind and payload (the JSON text as stored), oldest first.
    Q_INVOKABLE QVariantList outboxRows();

private:
    TestStore() = default;
};
