#include "background_work.h"

#include <QGuiApplication>

#include "session.h"
#include "sync.h"

BackgroundWork::BackgroundWork(QObject *parent) : QObject(parent)
{
    connect(&Session::instance(), &Session::signedInChanged, this, &BackgroundWork::_sessionChanged);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            resumed();
    });
    if (Session::instance().signedIn())
        _detach(_onSignedIn(), "Starting the signed-in work");
}

BackgroundWork::~BackgroundWork()
{
    Sync::instance().stop();
}

QCoro::Task<> BackgroundWork::maybeRunBackup()
{
    co_return;
}

void BackgroundWork::resumed()
{
    if (!Session::instance().signedIn())
        return;
    Sync::instance().drainSoon();
    _detach(maybeRunBackup(), "The automatic backup check");
    _detach(_refreshAccount(), "Refreshing the account");
}

void BackgroundWork::_sessionChanged()
{
    if (Session::instance().signedIn())
        _detach(_onSignedIn(), "Starting the signed-in work");
    else
        Sync::instance().stop();
}

QCoro::Task<> BackgroundWork::_onSignedIn()
{
    _detach(_refreshAccount(), "Refreshing the account");
    Sync::instance().start();
    co_await maybeRunBackup();
}

QCoro::Task<> BackgroundWork::_refreshAccount()
{
    try {
        co_await Session::instance().refresh();
    } catch (const std::exception &) {
        // The values already held stay; the next resume tries again.
    }
}

// Runs a task without waiting for it; a failure is logged, never shown.
void BackgroundWork::_detach(QCoro::Task<> task, const char *what)
{
    [](QCoro::Task<> inner, const char *label) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const std::exception &e) {
            qWarning("%s failed: %s", label, e.what());
        }
    }(std::move(task), what);
}
