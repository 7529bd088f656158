#include "sync_bar_model.h"

#include "sync.h"

SyncBarModel::SyncBarModel(QObject *parent) : QObject(parent)
{
    connect(&Sync::instance(), &Sync::onlineChanged, this, &SyncBarModel::changed);
    connect(&Sync::instance(), &Sync::pendingChanged, this, &SyncBarModel::changed);
}

SyncBarModel::State SyncBarModel::state() const
{
    const Sync &sync = Sync::instance();
    if (sync.online())
        return sync.pending() > 0 ? Waiting : Hidden;
    return sync.pending() > 0 ? OfflineWaiting : Offline;
}

int SyncBarModel::pending() const
{
    return Sync::instance().pending();
}

void SyncBarModel::tap()
{
    Sync::instance().drainSoon();
}
