#pragma once

#include <QLockFile>
#include <QString>

// One till per data folder: the window and the command line each hold this
// lock, beside the database, for as long as they work on the data. A lock
// left by a process that died is taken over.
class DataLock
{
public:
    explicit DataLock(const QString &databasePath);
    // False when another running till holds it.
    bool acquire();
    static QString heldMessage();

private:
    QLockFile m_lock;
};
