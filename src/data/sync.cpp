#include "sync.h"

#include <memory>
#include <span>

#include <QCoroFuture>
#include <QCoroTimer>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include "connectivity.h"
#include "db.h"
#include "detached.h"
#include "i18n.h"
#include "json_values.h"
#include "local_time.h"
#include "network/api.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/sales_repo.h"
#include "service_slot.h"
#include "session.h"
#include "sqlite/sql_error.h"

using Json = nlohmann::ordered_json;

namespace {

const QString kSale = QStringLiteral("sale");
const QString kSyncedAtKey = QStringLiteral("catalogue_synced_at");

std::optional<QString> endpointFor(const QString &kind)
{
    if (kind == QLatin1String("customer"))
        return QStringLiteral("/customers");
    if (kind == QLatin1String("sms"))
        return QStringLiteral("/sms/send");
    if (kind == QLatin1String("attendance"))
        return QStringLiteral("/attendance");
    if (kind == QLatin1String("quotation"))
        return QStringLiteral("/quotations");
    return std::nullopt;
}

using jsonvalues::at;

QString textOf(const Json &value)
{
    return jsonvalues::textOr(value, QStringLiteral("null"));
}

// Parsing and converting a large catalogue is pure work for a worker thread.
template<typename Record>
std::vector<Record> recordsOf(const Json &answer, const char *key)
{
    std::vector<Record> list;
    if (!answer.is_object())
        return list;
    const Json &array = at(answer, key);
    if (!array.is_array())
        return list;
    list.reserve(array.size());
    for (const Json &element : array)
        if (element.is_object())
            list.push_back(Record::fromJson(element));
    return list;
}

ServiceSlot<Sync> registered;
} // namespace

Sync::Sync()
{
    registered.set(this);
}

Sync::~Sync()
{
    registered.clear(this);
}

Sync &Sync::instance()
{
    return registered.get("Sync");
}

Sync *Sync::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Sync::_setOnline(bool value)
{
    if (m_online == value)
        return;
    m_online = value;
    emit onlineChanged();
}

void Sync::start()
{
    refreshPending();
    if (!m_connectivity) {
        m_connectivity = connect(&Connectivity::instance(), &Connectivity::changed, this, [this](bool isOnline) {
            _setOnline(isOnline);
            if (isOnline)
                drainSoon();
        });
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kInterval);
        connect(m_timer, &QTimer::timeout, this, &Sync::drainSoon);
        m_timer->start();
    }
    _setOnline(Api::instance().online());
    drainSoon();
}

void Sync::stop()
{
    disconnect(m_connectivity);
    m_connectivity = {};
    delete m_timer;
    m_timer = nullptr;
}

void Sync::drainSoon()
{
    startDetached(drain(), t("Sending sales to the server"));
}

QCoro::Task<> Sync::drain()
{
    if (m_busy)
        co_return;
    m_busy = true;
    struct Idle {
        bool &busy;
        ~Idle() { busy = false; }
    } idle{m_busy};

    if (!Api::instance().online()) {
        _setOnline(false);
        co_return;
    }
    _setOnline(true);
    // With a refused token every request would fail alike: the queue waits,
    // untouched, until somebody signs in again.
    if (Session::instance().signInNeeded())
        co_return;
    co_await _drainSales();
    if (!Session::instance().signInNeeded())
        co_await _drainOthers();
    refreshPending();
}

QCoro::Task<> Sync::_drainSales()
{
    sql::Connection &db = Db::instance().handle();
    const auto rows = db.select(QStringLiteral("outbox"), {.where = QStringLiteral("kind = ? AND tries < ?"),
                                                            .args = {kSale, kMaxTries},
                                                            .orderBy = QStringLiteral("id"),
                                                            .limit = kBatchSize});
    if (rows.empty())
        co_return;

    Json sales = Json::array();
    QStringList refs;
    QHash<QString, QVariant> idOfRef; // outbox has no index on ref: delete by id
    for (const sql::Row &row : rows) {
        Json payload = Json::parse(row.value(QStringLiteral("payload")).toString().toStdString(), nullptr, false);
        if (payload.is_discarded() || !payload.is_object()) {
            db.remove(QStringLiteral("outbox"), QStringLiteral("id = ?"), {row.value(QStringLiteral("id"))});
            continue;
        }
        sales.push_back(std::move(payload));
        refs << row.value(QStringLiteral("ref")).toString();
        idOfRef.insert(refs.last(), row.value(QStringLiteral("id")));
    }
    if (sales.empty())
        co_return;

    Json answer;
    try {
        Json body = Json::object();
        body["sales"] = std::move(sales);
        answer = co_await Api::instance().post(QStringLiteral("/pos/sync"), body, m_salesTimeout);
    } catch (const ApiException &e) {
        if (e.signInNeeded())
            Session::instance().tokenRefused(e); // says nothing about the sales: no try is counted
        else if (!e.offline()) {
            for (const QString &ref : refs)
                _recordFailure(ref, e.message());
        }
        co_return;
    }

    if (!answer.is_object() || !at(answer, "results").is_array())
        co_return;
    // One transaction for the whole answer: a commit per sale would wait on
    // the disk fifty times. A crash before the commit only means the batch
    // is sent again, and the server answers a sale it has as before.
    sql::Transaction tx(Db::instance().handle());
    for (const Json &result : at(answer, "results")) {
        if (!result.is_object())
            continue;
        const QString id = textOf(at(result, "offline_uuid"));
        const Json &ok = at(result, "ok");
        if (ok.is_boolean() && ok.get<bool>()) {
            const Json &invoice = at(result, "invoice_number");
            SalesRepo::instance().markSynced(id, invoice.is_null() ? std::nullopt : std::optional(textOf(invoice)));
            if (idOfRef.contains(id))
                Db::instance().handle().remove(QStringLiteral("outbox"), QStringLiteral("id = ?"), {idOfRef.value(id)});
            else
                Db::instance().handle().remove(QStringLiteral("outbox"), QStringLiteral("kind = ? AND ref = ?"),
                                               {kSale, id});
        } else {
            const Json &message = at(result, "message");
            _recordFailure(id, message.is_null() ? QStringLiteral("Rejected") : textOf(message));
        }
    }
    tx.commit();
}

QCoro::Task<> Sync::_drainOthers()
{
    const auto rows = Db::instance().handle().select(QStringLiteral("outbox"),
                                                     {.where = QStringLiteral("kind != ? AND tries < ?"),
                                                      .args = {kSale, kMaxTries},
                                                      .orderBy = QStringLiteral("id"),
                                                      .limit = kBatchSize});
    for (const sql::Row &row : rows) {
        const QVariant id = row.value(QStringLiteral("id"));
        const auto endpoint = endpointFor(row.value(QStringLiteral("kind")).toString());
        if (!endpoint) {
            Db::instance().handle().remove(QStringLiteral("outbox"), QStringLiteral("id = ?"), {id});
            continue;
        }
        Json payload = Json::parse(row.value(QStringLiteral("payload")).toString().toStdString(), nullptr, false);
        if (payload.is_discarded())
            payload = Json::object();
        try {
            // Named, not temporary: GCC 12 mishandles temporaries inside co_await expressions.
            const Json answer = co_await Api::instance().post(*endpoint, payload);
            Q_UNUSED(answer);
            Db::instance().handle().remove(QStringLiteral("outbox"), QStringLiteral("id = ?"), {id});
        } catch (const ApiException &e) {
            if (e.signInNeeded()) {
                Session::instance().tokenRefused(e);
                co_return;
            }
            if (e.offline())
                co_return; // the rest waits for the next pass
            Db::instance().handle().execute(
                QStringLiteral("UPDATE outbox SET tries = ?, last_error = ? WHERE id = ?"),
                {row.value(QStringLiteral("tries")).toLongLong() + 1, e.message(), id});
        }
    }
}

void Sync::_recordFailure(const QString &ref, const QString &message)
{
    Db::instance().handle().execute(QStringLiteral("UPDATE outbox SET tries = tries + 1, last_error = ? WHERE ref = ?"),
                                    {message, ref});
}

void Sync::enqueue(const QString &kind, const Json &payload)
{
    sql::Row row;
    row.set(QStringLiteral("kind"), kind);
    row.set(QStringLiteral("ref"), QVariant());
    row.set(QStringLiteral("payload"), QString::fromStdString(payload.dump()));
    row.set(QStringLiteral("created_at"), LocalTime::nowIso());
    Db::instance().handle().insert(QStringLiteral("outbox"), row);
    refreshPending();
    drainSoon();
}

void Sync::refreshPending()
{
    const auto row = Db::instance().handle().queryOne(QStringLiteral("SELECT COUNT(*) c FROM outbox"));
    const int count = row ? int(row->value(QStringLiteral("c")).toLongLong()) : 0;
    if (count != m_pending) {
        m_pending = count;
        emit pendingChanged();
    }
}

std::vector<sql::Row> Sync::stuck()
{
    return Db::instance().handle().select(
        QStringLiteral("outbox"), {.where = QStringLiteral("tries >= ?"), .args = {kMaxTries}, .orderBy = QStringLiteral("id")});
}

QCoro::Task<> Sync::retryStuck()
{
    Db::instance().handle().execute(QStringLiteral("UPDATE outbox SET tries = 0, last_error = NULL WHERE tries >= ?"),
                                    {kMaxTries});
    co_await drain();
}

QCoro::Task<> Sync::pullCatalogue()
{
    try {
        co_await _pullCatalogue();
    } catch (const ApiException &e) {
        Session::instance().tokenRefused(e);
        throw;
    }
}

QCoro::Task<> Sync::_pullCatalogue()
{
    Json products = co_await Api::instance().get(QStringLiteral("/pos/products"), std::chrono::seconds(45));
    if (products.is_object() && at(products, "products").is_array()) {
        // The answer moves to the worker and is freed there, and the products
        // come back by pointer (a QFuture gives out copies): copying or tearing
        // down thousands of records on this thread is itself a visible pause.
        auto list = co_await QtConcurrent::run(
            [](Json answer) {
                return std::make_shared<const std::vector<Product>>(recordsOf<Product>(answer, "products"));
            },
            std::move(products));
        // Written in short slices on this thread, with the event loop running
        // between them: a sale rung up meanwhile is saved between two slices
        // and never waits on a long write lock.
        const std::span<const Product> all(*list);
        for (size_t from = 0; from < all.size(); from += kCatalogueSlice) {
            CatalogRepo::instance().replaceSlice(
                all.subspan(from, std::min(kCatalogueSlice, all.size() - from)));
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        // Thousands of records are freed on a worker, not here.
        (void)QtConcurrent::run([](std::shared_ptr<const std::vector<Product>>) {}, std::move(list));
    }

    const Json categories = co_await Api::instance().get(QStringLiteral("/pos/categories"));
    if (categories.is_object() && at(categories, "categories").is_array())
        CatalogRepo::instance().replaceCategories(recordsOf<Category>(categories, "categories"));

    const Json customers = co_await Api::instance().get(QStringLiteral("/pos/customers"));
    if (customers.is_object() && at(customers, "customers").is_array())
        CustomerRepo::instance().replaceAll(recordsOf<Customer>(customers, "customers"));

    Db::instance().put(kSyncedAtKey, LocalTime::nowIso());
    emit catalogueChanged();
}

std::optional<QDateTime> Sync::lastCatalogueSync()
{
    const auto text = Db::instance().get(kSyncedAtKey);
    if (!text)
        return std::nullopt;
    const QDateTime time = LocalTime::parse(*text);
    if (!time.isValid())
        return std::nullopt;
    return time;
}
