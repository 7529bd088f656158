#include "sync.h"

#include <memory>
#include <span>

#include <QCoroFuture>
#include <QCoroTimer>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include "connectivity.h"
#include "db.h"
#include "detached.h"
#include "i18n.h"
#include "json_values.h"
#include "local_time.h"
#include "network/api.h"
#include "notifier.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/sales_repo.h"
#include "service_slot.h"
#include "session.h"
#include "sqlite/sql_error.h"
#include "user_error.h"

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
        connect(m_timer, &QTimer::timeout, this, &Sync::_tick);
        m_timer->start();
        m_retryTimer.setSingleShot(true);
        connect(&m_retryTimer, &QTimer::timeout, this, &Sync::drainSoon, Qt::UniqueConnection);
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
    m_retryTimer.stop();
    m_retryDelay = std::chrono::milliseconds(0);
}

void Sync::_tick()
{
    // While the pause after an outage runs, its own timer brings the next pass.
    if (!m_retryTimer.isActive())
        drainSoon();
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
    bool reached = co_await _drainSales();
    if (reached && !Session::instance().signInNeeded())
        reached = co_await _drainOthers();
    refreshPending();
    _afterPass(!reached);
}

void Sync::_afterPass(bool outage)
{
    if (!outage) {
        m_retryDelay = std::chrono::milliseconds(0);
        m_retryTimer.stop();
        return;
    }
    m_retryDelay = m_retryDelay.count() == 0 ? kFirstRetry : std::min(m_retryDelay * 2, kLongestRetry);
    if (m_timer)
        m_retryTimer.start(m_retryDelay);
}

Sync::Attempt Sync::_failure(const ApiException &error)
{
    if (error.offline() || error.status() == 408 || error.status() == 429 || error.signInNeeded())
        return { Attempt::Outage, error.message(), false };
    return { Attempt::Failed, error.message(), error.status() < 500 };
}

std::vector<Sync::QueuedSale> Sync::_nextSales(qint64 &afterId)
{
    sql::Connection &db = Db::instance().handle();
    const auto rows = db.select(QStringLiteral("outbox"),
        { .where = QStringLiteral("kind = ? AND tries < ? AND id > ?"),
            .args = { kSale, kMaxTries, afterId },
            .orderBy = QStringLiteral("id"),
            .limit = kBatchSize });
    std::vector<QueuedSale> sales;
    for (const sql::Row &row : rows) {
        afterId = row.value(QStringLiteral("id")).toLongLong();
        Json payload = Json::parse(row.value(QStringLiteral("payload")).toString().toStdString(), nullptr, false);
        if (payload.is_discarded() || !payload.is_object()) {
            db.remove(QStringLiteral("outbox"), QStringLiteral("id = ?"), {row.value(QStringLiteral("id"))});
            continue;
        }
        sales.push_back({ row.value(QStringLiteral("id")), row.value(QStringLiteral("ref")).toString(),
            std::move(payload) });
    }
    return sales;
}

QCoro::Task<bool> Sync::_drainSales()
{
    // Every batch of the queue goes in this pass, oldest first. A batch the
    // server fails on is tried again in halves; a single sale it fails on is
    // a suspect, and counts a try only when the server took other sales in
    // the same pass (otherwise the server was simply down).
    qint64 afterId = 0;
    std::vector<std::vector<QueuedSale>> halves;
    std::vector<std::pair<QString, QString>> suspects;
    bool answered = false;
    int failures = 0;
    for (;;) {
        std::vector<QueuedSale> batch;
        if (!halves.empty()) {
            batch = std::move(halves.back());
            halves.pop_back();
        } else {
            batch = _nextSales(afterId);
            if (batch.empty())
                break;
        }
        const Attempt attempt = co_await _sendSales(batch);
        if (attempt.outcome == Attempt::Answered) {
            answered = true;
            continue;
        }
        if (attempt.outcome == Attempt::Outage)
            co_return false;
        if (batch.size() == 1 && attempt.refused) {
            _recordFailure(batch.front().ref, attempt.message);
            continue;
        }
        if (!answered && ++failures >= kFailuresBeforeOutage)
            co_return false;
        if (batch.size() == 1) {
            suspects.emplace_back(batch.front().ref, attempt.message);
            continue;
        }
        // The later half goes first: when the server is up it answers it,
        // which tells a failing sale from a failing server.
        const auto middle = batch.begin() + qsizetype((batch.size() + 1) / 2);
        halves.emplace_back(std::make_move_iterator(batch.begin()), std::make_move_iterator(middle));
        halves.emplace_back(std::make_move_iterator(middle), std::make_move_iterator(batch.end()));
    }
    if (!answered)
        co_return suspects.empty();
    for (const auto &[ref, message] : suspects)
        _recordFailure(ref, message);
    co_return true;
}

QCoro::Task<Sync::Attempt> Sync::_sendSales(std::vector<QueuedSale> batch)
{
    QStringList refs;
    QHash<QString, QVariant> idOfRef; // outbox has no index on ref: delete by id
    Json sales = Json::array();
    for (QueuedSale &sale : batch) {
        refs << sale.ref;
        idOfRef.insert(sale.ref, sale.id);
        sales.push_back(std::move(sale.payload));
    }
    // The same batch sent again after a lost answer carries the same key.
    const QString batchName = refs.join(QLatin1Char(','));
    if (m_batchKeys.size() > 1000)
        m_batchKeys.clear();
    QString &stored = m_batchKeys[batchName];
    if (stored.isEmpty())
        stored = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString key = stored;

    Json answer;
    try {
        Json body = Json::object();
        body["sales"] = std::move(sales);
        answer = co_await Api::instance().post(QStringLiteral("/pos/sync"), body, m_salesTimeout, key);
    } catch (const ApiException &e) {
        if (e.signInNeeded())
            Session::instance().tokenRefused(e); // says nothing about the sales: no try is counted
        const Attempt attempt = _failure(e);
        if (attempt.refused)
            m_batchKeys.remove(batchName);
        co_return attempt;
    }

    if (!answer.is_object() || !at(answer, "results").is_array())
        co_return Attempt { Attempt::Failed, QStringLiteral("The server's answer could not be read."),
            false };
    m_batchKeys.remove(batchName);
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
    co_return Attempt {};
}

QCoro::Task<bool> Sync::_drainOthers()
{
    const auto rows = Db::instance().handle().select(QStringLiteral("outbox"),
                                                     {.where = QStringLiteral("kind != ? AND tries < ?"),
                                                      .args = {kSale, kMaxTries},
                                                      .orderBy = QStringLiteral("id"),
                                                      .limit = kBatchSize});
    // As with sales: a server failure on one record counts a try only when
    // the server took another record in the same pass.
    std::vector<std::pair<QVariant, QString>> suspects;
    bool answered = false;
    int failures = 0;
    for (const sql::Row &row : rows) {
        const QVariant id = row.value(QStringLiteral("id"));
        const QString kind = row.value(QStringLiteral("kind")).toString();
        const auto endpoint = endpointFor(kind);
        if (!endpoint) {
            Db::instance().handle().remove(QStringLiteral("outbox"), QStringLiteral("id = ?"), {id});
            continue;
        }
        Json payload = Json::parse(row.value(QStringLiteral("payload")).toString().toStdString(), nullptr, false);
        if (payload.is_discarded())
            payload = Json::object();
        QString key = row.value(QStringLiteral("ref")).toString();
        if (key.isEmpty()) {
            key = QUuid::createUuid().toString(QUuid::WithoutBraces);
            Db::instance().handle().execute(
                QStringLiteral("UPDATE outbox SET ref = ? WHERE id = ?"), { key, id });
        }
        Attempt attempt;
        try {
            const Json answer = co_await Api::instance().post(*endpoint, payload, std::nullopt, key);
            if (!answer.is_object())
                attempt
                    = { Attempt::Failed, QStringLiteral("The server's answer could not be read."), false };
            else if (kind == QLatin1String("sms") && at(answer, "ok").is_boolean()
                && !at(answer, "ok").get<bool>())
                _smsRefused(payload, jsonvalues::textOr(at(answer, "message"), QString()).trimmed());
        } catch (const ApiException &e) {
            if (e.signInNeeded()) {
                Session::instance().tokenRefused(e);
                co_return true;
            }
            attempt = _failure(e);
        }
        if (attempt.outcome == Attempt::Answered) {
            answered = true;
            Db::instance().handle().remove(QStringLiteral("outbox"), QStringLiteral("id = ?"), { id });
        } else if (attempt.outcome == Attempt::Outage) {
            co_return false; // the rest waits for the next pass
        } else if (attempt.refused) {
            Db::instance().handle().execute(
                QStringLiteral("UPDATE outbox SET tries = tries + 1, last_error = ? WHERE id = ?"),
                { attempt.message, id });
        } else {
            if (!answered && ++failures >= kFailuresBeforeOutage)
                co_return false;
            suspects.emplace_back(id, attempt.message);
        }
    }
    if (!answered)
        co_return suspects.empty();
    for (const auto &[id, message] : suspects)
        Db::instance().handle().execute(
            QStringLiteral("UPDATE outbox SET tries = tries + 1, last_error = ? WHERE id = ?"),
            { message, id });
    co_return true;
}

// A queued message the gateway refused: the log row that said it was queued
// now says it failed and why, and the cashier hears of it.
void Sync::_smsRefused(const Json &payload, const QString &reason)
{
    const QString detail = reason.isEmpty() ? t(QStringLiteral("The gateway refused it.")) : t(reason);
    const QString phone = jsonvalues::textOr(at(payload, "phone"), QString());
    const QString body = jsonvalues::textOr(at(payload, "message"), QString());
    const Json &ref = at(payload, "ref");
    Db::instance().handle().execute(
        QStringLiteral(
            "UPDATE sms_log SET status = 'failed', error = ? WHERE id = (SELECT id FROM sms_log "
            "WHERE channel = 'gateway' AND status = 'sent' AND phone = ? AND body = ? AND ref IS ? "
            "ORDER BY id LIMIT 1)"),
        { detail, phone, body, ref.is_string() ? QVariant(textOf(ref)) : QVariant() });
    Notifier::instance().notify(
        t(QStringLiteral("A queued message to {} was refused: {}"), { phone, detail }));
}

void Sync::_recordFailure(const QString &ref, const QString &message)
{
    Db::instance().handle().execute(QStringLiteral("UPDATE outbox SET tries = tries + 1, last_error = ? WHERE ref = ?"),
                                    {message, ref});
}

void Sync::enqueue(const QString &kind, const Json &payload, const QString &idempotencyKey)
{
    sql::Row row;
    row.set(QStringLiteral("kind"), kind);
    // A record other than a sale is known by its request's key.
    row.set(QStringLiteral("ref"),
        idempotencyKey.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : idempotencyKey);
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

int Sync::stuckCount()
{
    return int(Db::instance()
                   .handle()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE tries >= ?"), { kMaxTries })
                   .toLongLong());
}

QCoro::Task<> Sync::retryStuck()
{
    Db::instance().handle().execute(QStringLiteral("UPDATE outbox SET tries = 0, last_error = NULL WHERE tries >= ?"),
                                    {kMaxTries});
    co_await drain();
}

QCoro::Task<> Sync::pullCatalogue()
{
    _setCatalogueProgress(0);
    const auto ended = qScopeGuard([this] { _setCatalogueProgress(std::nullopt); });
    try {
        co_await _pullCatalogue();
    } catch (const ApiException &e) {
        Session::instance().tokenRefused(e);
        throw;
    } catch (const sql::Error &e) {
        // Each slice is written whole or not at all, over the products it
        // replaces: what is on the till stays usable.
        if (e.diskFull())
            throw UserError(
                t(QStringLiteral("The disk is full: the catalogue download stopped and this till keeps the "
                                 "products it had. Free some space and try again.")));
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
        // and never waits on a long write lock. The search index adds each
        // slice as it comes and is merged in small steps afterwards.
        const std::span<const Product> all(*list);
        CatalogRepo &catalogue = CatalogRepo::instance();
        catalogue.pauseSearchMerges();
        const auto merging = qScopeGuard([&catalogue] {
            try {
                catalogue.resumeSearchMerges();
            } catch (const sql::Error &) {
                // The database reopened next puts them back.
            }
        });
        for (size_t from = 0; from < all.size();) {
            from += catalogue.replaceFor(all.subspan(from), kCatalogueSliceBudget);
            _setCatalogueProgress(int(from));
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        while (catalogue.mergeSearchStep())
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        // Made now, so the cashier's first letters are answered from it.
        catalogue.searchCopy().refresh();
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

void Sync::_setCatalogueProgress(std::optional<int> written)
{
    if (written == m_catalogueProgress)
        return;
    m_catalogueProgress = written;
    emit catalogueProgressChanged();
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
