#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include "saved_file.h"

// The folder tree of every file the till makes for the user (the Documents
// folder + "Ilvara", one sub-folder per kind of document), the index of
// those files, and what a user does with one: share, open, clear out.
// File-system failures throw UserError with a sentence for the cashier.
class DocStore {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    DocStore();
    ~DocStore();
    static DocStore &instance();

    // Created when missing; remembered after the first call.
    QString appFolder();
    QString subFolder(const QString &name);
    // "Receipts", "Invoices", "Reports", "Backups", or "Files" for any other kind.
    static QString folderFor(const QString &kind);

    // Writes the file under `fileName`, or with "_2", "_3", ... before its
    // extension when that name is taken, so that the name never holds a
    // half-written file, then records it in the documents index.
    SavedFile save(const QByteArray &bytes, const QString &fileName, const QString &kind, const QString &title,
                   const std::optional<QString> &ref = std::nullopt);
    // The same, with the file written on a worker thread: for large files.
    QCoro::Task<SavedFile> saveOnWorker(QByteArray bytes, QString fileName, QString kind, QString title);
    void share(const QString &path, const QString &subject = QString(), const QString &text = QString());
    // Tells the cashier where `file` went ("Saved to …"), with a Share action
    // that stays until the message is dismissed.
    void tellSaved(const SavedFile &file);
    void open(const QString &path);
    // Deletes receipts, invoices and reports made 120 days ago or earlier and
    // forgets their records; backups are kept. Returns how many went.
    int prune(const QDateTime &now = QDateTime::currentDateTime());
    // The size of every regular file under the app folder.
    int64_t folderBytes();

    // The shared Downloads folder is never granted on the desktop.
    bool downloadsAccessGranted() const { return false; }
    bool requestDownloadsAccess() { return false; }

    // Points the store at another app folder (tests).
    void setAppFolder(const QString &folder);

    static QString _safe(const QString &fileName);
    // `fileName` in `folder`, or the first free name with a counter.
    static QString _freePath(const QString &folder, const QString &fileName);

private:
    // Writes `bytes` durably at `path` (never half a file there); throws
    // UserError. Touches no database: safe on any thread.
    static void _write(const QString &path, const QByteArray &bytes);
    SavedFile _record(const QString &path, int64_t bytes, const QString &kind, const QString &title,
        const std::optional<QString> &ref);

    QString m_appFolder;
};
