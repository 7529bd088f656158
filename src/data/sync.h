#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>

#include "network/api_exception.h"
#include "sqlite/row.h"

// Delivers the outbox to the server and downloads the catalogue. Passes never
// overlap: a drain asked for while one runs is dropped.
//
// Only a refusal of a record itself counts a try against it. A pass that
// meets an outage (no answer, a time-out, a server failure, an answer that is
// not the server's JSON) counts nothing and stops; the next automatic pass
// comes after a pause that doubles with every such pass, up to a limit. A
// batch of sales the server fails on is sent again in halves, down to single
// sales, so one sale the server cannot take is found and holds nothing back.
class Sync : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

public:
    static constexpr int kMaxTries = 5;
    static constexpr int kBatchSize = 50;
    static constexpr std::chrono::seconds kInterval{120};
    static constexpr std::chrono::milliseconds kSalesTimeout{60000};
    // The pause after a pass that met an outage, doubling up to the longest.
    static constexpr std::chrono::milliseconds kFirstRetry { 5000 };
    static constexpr std::chrono::milliseconds kLongestRetry { 300000 };
    // Failed requests in a pass before any answer that mark it as an outage.
    static constexpr int kFailuresBeforeOutage = 10;
    // The time one transaction of a catalogue download may take to write
    // its products, before its commit.
    static constexpr std::chrono::milliseconds kCatalogueSliceBudget { 8 };

    // Made once, by AppServices; instance() is that object.
    ~Sync() override;
    static Sync &instance();
    static Sync *create(class QQmlEngine *, class QJSEngine *);

    bool online() const { return m_online; }
    int pending() const { return m_pending; }
    bool started() const { return m_timer != nullptr; }
    bool busy() const { return m_busy; }
    // The pause before the next automatic pass; zero when the last pass
    // reached the server.
    std::chrono::milliseconds retryDelay() const { return m_retryDelay; }

    void start();
    void stop();
    QCoro::Task<> drain();
    // Starts a drain without waiting; a failure is told to the user.
    Q_INVOKABLE void drainSoon();
    // `idempotencyKey`: the key a first attempt was sent with, so the server
    // knows the queued request as that one; a new key when empty.
    void enqueue(
        const QString &kind, const nlohmann::ordered_json &payload, const QString &idempotencyKey = {});
    void refreshPending();
    std::vector<sql::Row> stuck();
    int stuckCount();
    QCoro::Task<> retryStuck();
    QCoro::Task<> pullCatalogue();
    std::optional<QDateTime> lastCatalogueSync();
    // While a catalogue download runs: the products written so far.
    std::optional<int> catalogueProgress() const { return m_catalogueProgress; }

    // Tests shorten the wait for "/pos/sync" to see time-outs quickly.
    void setSalesTimeout(std::chrono::milliseconds timeout) { m_salesTimeout = timeout; }

signals:
    void onlineChanged();
    void pendingChanged();
    // A catalogue download has finished writing: screens showing it reload.
    void catalogueChanged();
    // A catalogue download started, wrote a slice or ended.
    void catalogueProgressChanged();

private:
    // One queued sale as it is sent.
    struct QueuedSale {
        QVariant id;
        QString ref;
        nlohmann::ordered_json payload;
    };
    // How the server took one request.
    struct Attempt {
        enum Outcome { Answered, Failed, Outage } outcome = Answered;
        QString message;
        // The server refused the request itself (a 4xx), rather than failing.
        bool refused = false;
    };

    // Private, so that QML asks create() for this object instead of making one.
    Sync();
    friend class AppServices;
    // Both return false when the pass met an outage.
    QCoro::Task<bool> _drainSales();
    QCoro::Task<bool> _drainOthers();
    std::vector<QueuedSale> _nextSales(qint64 &afterId);
    QCoro::Task<Attempt> _sendSales(std::vector<QueuedSale> batch);
    static Attempt _failure(const ApiException &error);
    void _smsRefused(const nlohmann::ordered_json &payload, const QString &reason);
    void _afterPass(bool outage);
    void _tick();
    QCoro::Task<> _pullCatalogue();
    void _recordFailure(const QString &ref, const QString &message);
    void _setOnline(bool value);
    void _setCatalogueProgress(std::optional<int> written);

    bool m_online = true;
    int m_pending = 0;
    bool m_busy = false;
    QTimer *m_timer = nullptr;
    QTimer m_retryTimer;
    std::chrono::milliseconds m_retryDelay { 0 };
    // The key of each batch of sales not yet answered, by its sales' refs.
    QHash<QString, QString> m_batchKeys;
    QMetaObject::Connection m_connectivity;
    std::chrono::milliseconds m_salesTimeout = kSalesTimeout;
    std::optional<int> m_catalogueProgress;
};
