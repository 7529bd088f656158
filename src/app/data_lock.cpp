#include "data_lock.h"

#include <QDir>
#include <QFileInfo>

#include "i18n.h"

namespace
{

QString lockPath(const QString &databasePath)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    QDir().mkpath(folder);
    return folder + QStringLiteral("/ilvara.lock");
}

} // namespace

DataLock::DataLock(const QString &databasePath)
    : m_lock(lockPath(databasePath))
{
    // Held for the whole session: never taken as stale while its process lives.
    m_lock.setStaleLockTime(0);
}

bool DataLock::acquire()
{
    return m_lock.tryLock(0);
}

QString DataLock::heldMessage()
{
    return t(QStringLiteral("Ilvara is already open on this computer. Close it first, then try again."));
}
