/*
 * Reads, writes and deletes secrets through keychain jobs: each coroutine starts its job and waits
 * for the finished signal. The first error other than a missing entry goes through describe() to
 * _fallBackToMemory(), and from then on all three use the hash in memory instead. Nothing sets
 * that switch back, so one failure lasts as long as the object.
 */
#include "secure_store.h"

#include <memory>

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <QDebug>

#include "i18n.h"
#include "service_slot.h"

namespace {

QString describe(const QKeychain::Job &job)
{
    // The keychain's own wording goes after ours, for whoever supports the shop.
    switch (job.error()) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return t(QStringLiteral("The system keychain refused access to Ilvara's secrets: {}"),
            { job.errorString() });
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return t(QStringLiteral("No system keychain is available to keep Ilvara's secrets: {}"),
            { job.errorString() });
    default:
        return t(QStringLiteral("The system keychain could not be used: {}"), { job.errorString() });
    }
}

template<typename JobType>
std::unique_ptr<JobType> makeJob(const QString &key)
{
    auto job = std::make_unique<JobType>(SecureStore::service());
    // The unique_ptr owns the job, whose error and text are read after `finished`; a job deleting
    // itself as well would be freed twice.
    job->setAutoDelete(false);
    // With no keychain the job has to fail, not store the secret unencrypted.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

ServiceSlot<SecureStore> registered;
} // namespace

SecureStore::SecureStore()
{
    registered.set(this);
}

SecureStore::~SecureStore()
{
    registered.clear(this);
}

SecureStore &SecureStore::instance()
{
    return registered.get("SecureStore");
}

QString SecureStore::service()
{
    return QStringLiteral("Ilvara");
}

void SecureStore::_fallBackToMemory(const QString &reason)
{
    // Several jobs may be waiting and fail in turn: the warning appears once, while the reason
    // kept is the latest.
    if (!m_memoryOnly)
        qWarning().noquote() << "Secrets are kept in memory only from now on:" << reason;
    m_memoryOnly = true;
    m_failure = reason;
}

QCoro::Task<std::optional<QString>> SecureStore::read(const QString &key)
{
    if (!m_memoryOnly) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(key);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError)
            co_return job->textData();
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        _fallBackToMemory(describe(*job));
    }
    // Also reached in the same call when the keychain read has just failed. Successful keychain
    // writes are not copied into the hash, so a key stored before the failure reads as absent
    // here.
    const auto held = m_memory.constFind(key);
    if (held == m_memory.constEnd() || held->isNull())
        co_return std::nullopt;
    co_return *held;
}

QCoro::Task<> SecureStore::write(const QString &key, const QString &value)
{
    if (!m_memoryOnly) {
        auto job = makeJob<QKeychain::WritePasswordJob>(key);
        job->setTextData(value);
        job->start();
        co_await qCoro(job.get(), &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError)
            co_return;
        _fallBackToMemory(describe(*job));
    }
    // A failed job falls through to here, so the value whose write broke the keychain is still
    // kept.
    m_memory.insert(key, value);
}

QCoro::Task<> SecureStore::remove(const QString &key)
{
    if (m_memoryOnly) {
        // The null text makes read() find nothing while knows() still counts the key as answered.
        m_memory.insert(key, QString());
        co_return;
    }
    auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        _fallBackToMemory(describe(*job));
        m_memory.insert(key, QString());
    }
}
