#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_backup;

namespace sql
{

class Connection;

// SQLite's online backup of a connection's database into a new file, taken a
// few pages at a time so that other work can run between the steps. Writes
// made through the same connection meanwhile reach the copy too; a write
// through another connection makes the copy start again by itself.
class OnlineCopy
{
public:
    // Creates (or empties) the file at `path`, a working copy written without
    // waiting for the disk. Throws Error on failure.
    OnlineCopy(Connection &source, const QString &path);
    ~OnlineCopy();
    OnlineCopy(const OnlineCopy &) = delete;
    OnlineCopy &operator=(const OnlineCopy &) = delete;

    // Copies up to `pages` more pages; true once the copy is whole and
    // written. A source busy with another connection's write copies nothing
    // this time. Throws Error on failure.
    bool step(int pages);
    // Pages still to copy, and pages in all, as of the last step.
    int remaining() const;
    int total() const;

private:
    void _finish();
    [[noreturn]] void _fail(int code);

    sqlite3 *m_target = nullptr;
    sqlite3_backup *m_backup = nullptr;
    QString m_path;
};

} // namespace sql
