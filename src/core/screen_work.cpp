/*
 * Counts the tasks running for a screen: run() refuses a second one, runAlongside() raises the
 * count, and _follow() awaits the task, tells its failure and lowers the count again if the owner
 * still lives.
 */
#include "screen_work.h"

#include "i18n.h"
#include "notifier.h"
#include "user_error.h"

bool ScreenWork::run(const std::function<QCoro::Task<>()> &start, const QString &what)
{
    if (busy())
        return false;
    runAlongside(start, what);
    return true;
}

void ScreenWork::runAlongside(const std::function<QCoro::Task<>()> &start, const QString &what)
{
    _count(+1);
    _follow(QPointer<QObject>(m_owner), this, start(), what);
}

// Static, with its arguments held by value, because the coroutine may outlive the model.
QCoro::Task<> ScreenWork::_follow(QPointer<QObject> owner, ScreenWork *work, QCoro::Task<> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const QString failure = userMessage(std::current_exception());
        Notifier::instance().notify(what.isEmpty() ? failure : t("{} failed: {}", { what, failure }));
    }
    // The model owns `work`: gone with it.
    if (owner)
        work->_count(-1);
}

void ScreenWork::_count(int change)
{
    const bool wasBusy = busy();
    m_running += change;
    // Going from 1 to 2 is silent; 0 to 1 and 1 to 0 signal.
    if (busy() != wasBusy)
        m_changed();
}
