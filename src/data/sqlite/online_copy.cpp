#include "online_copy.h"

#include <sqlite3.h>

#include "connection.h"
#include "sql_error.h"

namespace sql
{

OnlineCopy::OnlineCopy(Connection &source, const QString &path)
    : m_path(path)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_target,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        _fail(rc);
    // A working copy: its last step need not wait for the disk (that wait is
    // a whole database's worth of writing, on the thread that steps). Whoever
    // keeps the copy syncs what it makes of it.
    const int unsynced = sqlite3_exec(
        m_target, "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF;", nullptr, nullptr, nullptr);
    if (unsynced != SQLITE_OK)
        _fail(unsynced);
    m_backup = sqlite3_backup_init(m_target, "main", source.m_db, "main");
    if (!m_backup)
        _fail(sqlite3_errcode(m_target));
}

OnlineCopy::~OnlineCopy()
{
    _finish();
}

bool OnlineCopy::step(int pages)
{
    if (!m_backup)
        return true;
    const int rc = sqlite3_backup_step(m_backup, pages);
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return false;
    if (rc != SQLITE_DONE)
        _fail(rc);
    const int finished = sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    if (finished != SQLITE_OK)
        _fail(finished);
    return true;
}

int OnlineCopy::remaining() const
{
    return m_backup ? sqlite3_backup_remaining(m_backup) : 0;
}

int OnlineCopy::total() const
{
    return m_backup ? sqlite3_backup_pagecount(m_backup) : 0;
}

void OnlineCopy::_finish()
{
    if (m_backup)
        sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    sqlite3_close_v2(m_target);
    m_target = nullptr;
}

void OnlineCopy::_fail(int code)
{
    const QString message = QStringLiteral("%1 (%2)").arg(
        m_target ? QString::fromUtf8(sqlite3_errmsg(m_target)) : QString::fromUtf8(sqlite3_errstr(code)),
        m_path);
    _finish();
    throw Error(code & 0xff, code, message);
}

} // namespace sql
