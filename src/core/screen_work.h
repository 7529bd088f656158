#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

// The one way a screen model runs its work started from QML. While the work
// runs, `busy()` is true and the model's notify signal says so; a failure that
// escapes the work is told through the Notifier; and when the work ends, busy
// is cleared only if the model still exists (its screen may have closed).
//
//     ScreenWork m_work { this, &PrinterSettingsModel::changed };
//     void printTestPage() { m_work.run([this] { return _testPage(); }); }
class ScreenWork
{
public:
    template <typename Owner>
    ScreenWork(Owner *owner, void (Owner::*changed)())
        : m_owner(owner)
        , m_changed([owner, changed] { (owner->*changed)(); })
    {
    }
    // Work the screen does not show: it only keeps a second start out while one runs.
    explicit ScreenWork(QObject *owner)
        : m_owner(owner)
        , m_changed([] {})
    {
    }
    ScreenWork(const ScreenWork &) = delete;
    ScreenWork &operator=(const ScreenWork &) = delete;

    bool busy() const { return m_running > 0; }

    // Starts the task `start` makes, unless work is already running: false
    // then, and nothing starts. Busy is set before the task's first step runs.
    // `what` ("The test page") leads the sentence of a failure, when given.
    bool run(const std::function<QCoro::Task<>()> &start, const QString &what = QString());
    // The same, for work that may run beside its like (two receipts printing):
    // busy until the last has ended.
    void runAlongside(const std::function<QCoro::Task<>()> &start, const QString &what = QString());

private:
    static QCoro::Task<> _follow(QPointer<QObject> owner, ScreenWork *work, QCoro::Task<> task, QString what);
    void _count(int change);

    QObject *m_owner;
    std::function<void()> m_changed;
    int m_running = 0;
};
