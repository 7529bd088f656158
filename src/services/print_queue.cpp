/*
 * Passes a printer's turn from job to job and bounds how long a caller waits for a job. Waiting
 * coroutines are queued as handles, and the busy flag stays set while the turn moves between them,
 * so a newcomer cannot slip in ahead.
 */
#include "print_queue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "i18n.h"
#include "job_end.h"
#include "platform/signal_wait.h"
#include "printer_exception.h"

bool PrintQueue::_takeIfFree()
{
    if (m_busy)
        return false;
    m_busy = true;
    return true;
}

void PrintQueue::_handOn()
{
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    // The next job keeps the queue busy; it resumes from the event loop, not
    // inside the ending job's clean-up.
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

namespace
{

// Shared by the caller and `runJob`, so a job that ends after the caller gave up still has
// somewhere to write its result.
struct JobRun {
    std::optional<PrintOutcome::Value> outcome;
    std::exception_ptr error;
    bool ended = false;
    JobEnd signal;
};

QCoro::Task<> runJob(QCoro::Task<PrintOutcome::Value> job, std::shared_ptr<JobRun> run)
{
    try {
        run->outcome = co_await std::move(job);
    } catch (...) {
        run->error = std::current_exception();
    }
    run->ended = true;
    emit run->signal.ended();
}

} // namespace

QCoro::Task<PrintOutcome::Value> withTimeLimit(QCoro::Task<PrintOutcome::Value> job, int limitMs)
{
    auto run = std::make_shared<JobRun>();
    // The task starts at once and keeps running although its handle is dropped.
    runJob(std::move(job), run);
    QDeadlineTimer deadline(limitMs);
    // `ended` is tested before waiting, since a job that finished without suspending has already
    // emitted its signal.
    while (!run->ended && !deadline.hasExpired())
        co_await SignalWait(&run->signal, int(deadline.remainingTime()), &JobEnd::ended);
    if (!run->ended) {
        qWarning("A print job did not end within %d ms; it is reported as not printed.", limitMs);
        throw PrinterException(t(QStringLiteral("The printer did not finish the job in time.")));
    }
    if (run->error)
        std::rethrow_exception(run->error);
    co_return *run->outcome;
}
