/*
 * Derives the sync strip from Sync and Session on each read and keeps no state of its own. Their
 * signals, and a language change, are passed on as `changed`. `state` makes the one decision that
 * the texts, the colour and the tap all follow. A tap starts a delivery pass or leads to signing
 * out, which goes ahead only once the open bill is held.
 */
#include "sync_bar_model.h"

#include "detached.h"
#include "i18n.h"
#include "notifier.h"
#include "open_bill.h"
#include "session.h"
#include "sync.h"

SyncBarModel::SyncBarModel(QObject *parent) : QObject(parent)
{
    connect(&Sync::instance(), &Sync::onlineChanged, this, &SyncBarModel::changed);
    connect(&Sync::instance(), &Sync::pendingChanged, this, &SyncBarModel::changed);
    connect(&Session::instance(), &Session::signInNeededChanged, this, &SyncBarModel::changed);
    connect(&I18n::instance(), &I18n::currentChanged, this, &SyncBarModel::changed);
}

// A needed sign-in outranks everything else. After that, 3 pending gives `Waiting` online and
// `OfflineWaiting` offline, while 0 pending gives `Hidden` and `Offline`.
SyncBarModel::State SyncBarModel::state() const
{
    const Sync &sync = Sync::instance();
    if (Session::instance().signInNeeded())
        return SignInNeeded;
    if (sync.online())
        return sync.pending() > 0 ? Waiting : Hidden;
    return sync.pending() > 0 ? OfflineWaiting : Offline;
}

int SyncBarModel::pending() const
{
    return Sync::instance().pending();
}

QString SyncBarModel::text() const
{
    // Shared by two states: 3 pending reads "3 waiting to sync" online and is set into the offline
    // sentence otherwise.
    const QString waiting = t(QStringLiteral("{} waiting to sync"), { pending() });
    switch (state()) {
    case Waiting:
        return waiting;
    case OfflineWaiting:
        return t(QStringLiteral("Offline — {}"), { waiting });
    case Offline:
        return t(QStringLiteral("Offline — sales are saved on this computer"));
    case SignInNeeded:
        return t(QStringLiteral("Your session has ended. Sign in again."));
    case Hidden:
        break;
    }
    return QString();
}

QString SyncBarModel::actionText() const
{
    switch (state()) {
    case Waiting:
        return t(QStringLiteral("Tap to retry"));
    case SignInNeeded:
        return t(QStringLiteral("Sign in"));
    // The offline states show no note, yet a tap on them still starts a delivery pass.
    default:
        return QString();
    }
}

bool SyncBarModel::warning() const
{
    const State now = state();
    return now == Offline || now == OfflineWaiting || now == SignInNeeded;
}

namespace
{

// Sends everything that can go, then says what could not and where it is.
QCoro::Task<> sendAndTell()
{
    // The count is read only after the pass has ended, so it includes what this pass gave up on.
    // The coroutine uses no model, so it can outlive the strip.
    co_await Sync::instance().drain();
    const int stuck = Sync::instance().stuckCount();
    if (stuck > 0)
        Notifier::instance().notify(
            t(QStringLiteral(
                  "{} could not be sent after five tries. Settings lists them and can try them again."),
                { stuck }));
}

} // namespace

void SyncBarModel::tap()
{
    if (state() != SignInNeeded) {
        startDetached(sendAndTell(), t("Sending sales to the server"));
        return;
    }
    // Only the question is asked here; signing out waits until `signInAgain` is called.
    if (OpenBill::inProgress())
        emit confirmSignIn(OpenBill::warning(OpenBill::Reason::SignedOut));
    else
        signInAgain();
}

void SyncBarModel::signInAgain()
{
    // The state is checked again because it can change while the question is open. The bill is
    // held only if a sign-in is still needed, and a hold that returns false stops the sign-out.
    if (state() != SignInNeeded || !OpenBill::hold(OpenBill::Reason::SignedOut))
        return;
    startDetached(Session::instance().logout(), t("Signing out"));
}
