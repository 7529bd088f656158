#include "sync.h"

#include <memory>

#include <QCoroFuture>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include "connectivity.h"
#include "db.h"
#include "local_time.h"
#include "network/api.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/sales_repo.h"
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

QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

const Json &member(const Json &object, const char *key)
{
    static const Json null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

// Parsing and converting a large catalogue is pure work for a worker thread.
template<typename Record>
std::vector<Record> recordsOf(const Json &answer, const char *key)
{
    std::vector<Record> list;
    if (!answer.is_object())
        return list;
    const Json &array = member(answer, key);
    if (!array.is_array())
        return list;
    list.reserve(array.size());
    for (const Json &element : array)
        if (element.is_object())
            list.push_back(Record::fromJson(element));
    return list;
}

// Writes the products on a worker thread over a connection of its own, so
// the screen keeps drawing while thousands of rows go in. Returns an error
// message, empty on success.
QString writeProducts(QString path, std::shared_ptr<const std::vector<Product>> products)
{
    try {
        auto connection = Db::openConnection(path);
        CatalogRepo::instance().replaceProducts(*products, *connection);
        return QString();
    } catch (const sql::Error &e) {
        return e.message();
    }
}

} // namespace

Sync &Sync::instance()
{
    static Sync *sync = new Sync; // lives as long as the process
    return *sync;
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
    [](Sync *self) -> QCoro::Task<> {
        try {
            co_await self->drain();
        } catch (const std::exception &e) {
            qWarning("A delivery pass failed: %s", e.what());
        }
    }(this);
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
    co_await _drainSales();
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
        if (!e.offline()) {
            for (const QString &ref : refs)
                _recordFailure(ref, e.message());
        }
        co_return;
    }

    if (!answer.is_object() || !member(answer, "results").is_array())
        co_return;
    // One transaction for the whole answer: a commit per sale would wait on
    // the disk fifty times. A crash before the commit only means the batch
    // is sent again, and the server answers a sale it has as before.
    sql::Transaction tx(Db::instance().handle());
    for (const Json &result : member(answer, "results")) {
        if (!result.is_object())
            continue;
        const QString id = textOf(member(result, "offline_uuid"));
        const Json &ok = member(result, "ok");
        if (ok.is_boolean() && ok.get<bool>()) {
            const Json &invoice = member(result, "invoice_number");
            SalesRepo::instance().markSynced(id, invoice.is_null() ? std::nullopt : std::optional(textOf(invoice)));
            if (idOfRef.contains(id))
                Db::instance().handle().remove(QStringLiteral("outbox"), QStringLiteral("id = ?"), {idOfRef.value(id)});
            else
                Db::instance().handle().remove(QStringLiteral("outbox"), QStringLiteral("kind = ? AND ref = ?"),
                                               {kSale, id});
        } else {
            const Json &message = member(result, "message");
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
    const QString path = Db::instance().handle().path(); // the schema is in place before the worker opens it

    Json products = co_await Api::instance().get(QStringLiteral("/pos/products"), std::chrono::seconds(45));
    if (products.is_object() && member(products, "products").is_array()) {
        // The answer moves to the worker and is freed there, and the products
        // come back by pointer (a QFuture gives out copies): copying or tearing
        // down thousands of records on this thread is itself a visible pause.
        auto list = co_await QtConcurrent::run(
            [](Json answer) {
                return std::make_shared<const std::vector<Product>>(recordsOf<Product>(answer, "products"));
            },
            std::move(products));
        const QString error = co_await QtConcurrent::run(&writeProducts, path, std::move(list));
        if (!error.isEmpty())
            throw sql::Error(1, 1, error);
    }

    const Json categories = co_await Api::instance().get(QStringLiteral("/pos/categories"));
    if (categories.is_object() && member(categories, "categories").is_array())
        CatalogRepo::instance().replaceCategories(recordsOf<Category>(categories, "categories"));

    const Json customers = co_await Api::instance().get(QStringLiteral("/pos/customers"));
    if (customers.is_object() && member(customers, "customers").is_array())
        CustomerRepo::instance().replaceAll(recordsOf<Customer>(customers, "customers"));

    Db::instance().put(kSyncedAtKey, LocalTime::nowIso());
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
