#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

#include "sqlite/row.h"

// Delivers the outbox to the server and downloads the catalogue. Passes never
// overlap: a drain asked for while one runs is dropped.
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
    // Products written per transaction during a catalogue download.
    static constexpr size_t kCatalogueSlice = 500;

    // Made once, by AppServices; instance() is that object.
    ~Sync() override;
    static Sync &instance();
    static Sync *create(class QQmlEngine *, class QJSEngine *);

    bool online() const { return m_online; }
    int pending() const { return m_pending; }
    bool started() const { return m_timer != nullptr; }
    bool busy() const { return m_busy; }

    void start();
    void stop();
    QCoro::Task<> drain();
    // Starts a drain without waiting; a failure is told to the user.
    Q_INVOKABLE void drainSoon();
    void enqueue(const QString &kind, const nlohmann::ordered_json &payload);
    void refreshPending();
    std::vector<sql::Row> stuck();
    QCoro::Task<> retryStuck();
    QCoro::Task<> pullCatalogue();
    std::optional<QDateTime> lastCatalogueSync();

    // Tests shorten the wait for "/pos/sync" to see time-outs quickly.
    void setSalesTimeout(std::chrono::milliseconds timeout) { m_salesTimeout = timeout; }

signals:
    void onlineChanged();
    void pendingChanged();
    // A catalogue download has finished writing: screens showing it reload.
    void catalogueChanged();

private:
    // Private, so that QML asks create() for this object instead of making one.
    Sync();
    friend class AppServices;
    QCoro::Task<> _drainSales();
    QCoro::Task<> _drainOthers();
    QCoro::Task<> _pullCatalogue();
    void _recordFailure(const QString &ref, const QString &message);
    void _setOnline(bool value);

    bool m_online = true;
    int m_pending = 0;
    bool m_busy = false;
    QTimer *m_timer = nullptr;
    QMetaObject::Connection m_connectivity;
    std::chrono::milliseconds m_salesTimeout = kSalesTimeout;
};
