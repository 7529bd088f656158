#include "background_work.h"

#include <QGuiApplication>

#include "detached.h"
#include "i18n.h"
#include "services/backup.h"
#include "session.h"
#include "sync.h"

BackgroundWork::BackgroundWork(QObject *parent)
    : QObject(parent)
    , m_hasBeenActive(qApp->applicationState() == Qt::ApplicationActive)
{
    connect(&Session::instance(), &Session::signedInChanged, this, &BackgroundWork::_sessionChanged);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &BackgroundWork::_applicationStateChanged);
    if (Session::instance().signedIn())
        startDetached(_onSignedIn(), t("Starting the signed-in work"));
}

BackgroundWork::~BackgroundWork()
{
    Sync::instance().stop();
}

QCoro::Task<> BackgroundWork::maybeRunBackup()
{
    co_await Backup::instance().maybeRunAutomatic();
}

void BackgroundWork::_applicationStateChanged(Qt::ApplicationState state)
{
    // The window's first activation at start-up is not a return: the start
    // work has just run. Qt reports changes only, so any later activation
    // follows a time away from the window.
    if (state != Qt::ApplicationActive)
        return;
    if (m_hasBeenActive)
        resumed();
    m_hasBeenActive = true;
}

void BackgroundWork::resumed()
{
    if (!Session::instance().signedIn())
        return;
    Sync::instance().drainSoon();
    startDetached(maybeRunBackup(), t("The automatic backup"));
    _refreshAccount();
}

void BackgroundWork::_sessionChanged()
{
    if (Session::instance().signedIn())
        startDetached(_onSignedIn(), t("Starting the signed-in work"));
    else
        Sync::instance().stop();
}

QCoro::Task<> BackgroundWork::_onSignedIn()
{
    _refreshAccount();
    Sync::instance().start();
    co_await maybeRunBackup();
}

void BackgroundWork::_refreshAccount()
{
    // Any failure is ignored: the values already held stay, and the next
    // return to the foreground tries again.
    [](Session *session) -> QCoro::Task<> {
        try {
            co_await session->refresh();
        } catch (const std::exception &) {
        }
    }(&Session::instance());
}
