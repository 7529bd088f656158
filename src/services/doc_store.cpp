/*
 * Saves byte arrays as files in per-kind sub-folders of one app folder and keeps a database record
 * of them. A save runs in a fixed order: make the folder, choose a path that neither the disk nor
 * the index holds, write the bytes, then record the path. The database is used before and after
 * the write but not during it, which lets saveOnWorker move just that step to another thread.
 * prune later works from the records, not from a scan of the folders.
 */
#include "doc_store.h"

#include <cerrno>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "db.h"
#include "i18n.h"
#include "notifier.h"
#include "on_worker.h"
#include "platform/file_sharing.h"
#include "repo/document_repo.h"
#include "service_slot.h"
#include "user_error.h"

namespace {

// In seconds, as addSecs in prune expects: 120 days of 86,400 seconds make 10,368,000.
constexpr int64_t kKeepSeconds = 120LL * 86400;

// mkpath makes missing parents and also succeeds when the folder is already there, so this can run
// on every use.
QString makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw UserError(
            t(QStringLiteral("Could not create the folder {}."), { QDir::toNativeSeparators(path) }));
    return path;
}

ServiceSlot<DocStore> registered;

// A write that found no room: a full disk, the file size limit or a disk quota.
bool noRoom(int error)
{
    // EDQUOT is not defined on every platform, so it joins the list only where the headers have
    // it; the comma left after EFBIG is valid without it.
    for (const int code : { ENOSPC, EFBIG,
#ifdef EDQUOT
             EDQUOT
#endif
         })
        if (error == code)
            return true;
    return false;
}

} // namespace

DocStore::DocStore()
{
    registered.set(this);
}

DocStore::~DocStore()
{
    registered.clear(this);
}

DocStore &DocStore::instance()
{
    return registered.get("DocStore");
}

QString DocStore::appFolder()
{
    // The Documents folder is looked up once, but makeFolder below runs on each call, so a folder
    // removed while the program runs is made again before the next save.
    if (m_appFolder.isEmpty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty())
            throw UserError(t(QStringLiteral("This computer has no Documents folder to save files in.")));
        m_appFolder = QDir(documents).filePath(QStringLiteral("Ilvara"));
    }
    return makeFolder(m_appFolder);
}

QString DocStore::subFolder(const QString &name)
{
    return makeFolder(QDir(appFolder()).filePath(name));
}

// The match is exact and case-sensitive: "receipt" gives Receipts, while "Receipt" falls through
// to Files.
QString DocStore::folderFor(const QString &kind)
{
    if (kind == QLatin1String("receipt"))
        return QStringLiteral("Receipts");
    if (kind == QLatin1String("invoice"))
        return QStringLiteral("Invoices");
    if (kind == QLatin1String("report"))
        return QStringLiteral("Reports");
    if (kind == QLatin1String("backup"))
        return QStringLiteral("Backups");
    return QStringLiteral("Files");
}

void DocStore::setAppFolder(const QString &folder)
{
    m_appFolder = folder;
}

// Swaps characters that Windows refuses in file names, so "A/7: copy" becomes "A-7- copy". A slash
// left in would also be read as a sub-folder by _freePath.
QString DocStore::_safe(const QString &fileName)
{
    QString name = fileName;
    for (QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.replace(c, u'-');
    name.replace(u'\n', u' ');
    return name;
}

QString DocStore::_freePath(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const QFileInfo name(fileName);
    // The suffix is only the part after the last dot, and completeBaseName is all before it, so a
    // taken "a.b.pdf" is followed by "a.b_2.pdf" and then "a.b_3.pdf".
    const QString suffix = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    QString path = dir.filePath(fileName);
    sql::Connection &db = Db::instance().handle();
    // Both places are asked because they can differ: a record may outlive its file, and a file may
    // have no record.
    const auto taken = [&db](const QString &candidate) {
        return QFileInfo::exists(candidate)
            || db.scalar(
                     QStringLiteral("SELECT EXISTS (SELECT 1 FROM documents WHERE path = ?)"), { candidate })
                   .toBool();
    };
    for (int n = 2; taken(path); ++n)
        path = dir.filePath(name.completeBaseName() + QLatin1Char('_') + QString::number(n) + suffix);
    return path;
}

SavedFile DocStore::save(const QByteArray &bytes, const QString &fileName, const QString &kind, const QString &title,
                         const std::optional<QString> &ref)
{
    // Every document has a file of its own: a name already taken by a file
    // or by another record gets a counter, so deleting one never takes another.
    const QString path = _freePath(subFolder(folderFor(kind)), _safe(fileName));
    _write(path, bytes);
    return _record(path, bytes.size(), kind, title, ref);
}

// The parameters are taken by value because the coroutine is suspended while the worker writes,
// when the caller's own strings may be gone. The path is settled first, since _freePath reads the
// database.
QCoro::Task<SavedFile> DocStore::saveOnWorker(QByteArray bytes, QString fileName, QString kind, QString title)
{
    const QString path = _freePath(subFolder(folderFor(kind)), _safe(fileName));
    // (Made outside the co_await: GCC 12 destroys temporaries built inside one twice.)
    auto writing = onWorker([path, bytes] {
        _write(path, bytes);
        return true;
    });
    // Recording waits for the write to end, so the index does not name a file still being written.
    co_await writing;
    co_return _record(path, bytes.size(), kind, title, std::nullopt);
}

void DocStore::_write(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary name, flushes it to disk on commit and
    // only then renames it over the real name.
    QSaveFile file(path);
    // The steps stop at the first failure. A short write counts as one, so a truncated file is not
    // committed, and whatever stood at the path before stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const int code = errno; // the file's error text does not always keep it
        // Read before cancelWriting, which puts its own error text on a file that is open.
        const QString reason = file.errorString();
        file.cancelWriting();
        if (noRoom(code))
            throw UserError(
                t(QStringLiteral("The disk is full: {} was not saved. Free some space and try again."),
                    { QFileInfo(path).fileName() }));
        throw UserError(
            t(QStringLiteral("Could not write {}: {}."), { QDir::toNativeSeparators(path), reason }));
    }
}

SavedFile DocStore::_record(const QString &path, int64_t bytes, const QString &kind, const QString &title,
    const std::optional<QString> &ref)
{
    // A public copy in the shared Downloads folder is only made where the
    // platform grants access to it, which the desktop never does.
    SavedDocument document;
    document.kind = kind;
    document.title = title;
    document.ref = ref;
    document.path = path;
    document.bytes = bytes;
    // This is the time prune measures age from, not the file's own date on disk.
    document.createdAt = QDateTime::currentDateTime();
    DocumentRepo::instance().record(document);
    return SavedFile{path, std::nullopt};
}

void DocStore::tellSaved(const SavedFile &file)
{
    const QString path = file.publicPath.value_or(file.path);
    // The message names the folder, not the file. The action may run long after this method
    // returns, so it holds its own copy of the path and looks the store up again when pressed.
    Notifier::instance().notifyUntilDismissed(
        t(QStringLiteral("Saved to {}"), { QDir::toNativeSeparators(QFileInfo(path).absolutePath()) }),
        t(QStringLiteral("Share")), [path] { tellingFailures([&] { DocStore::instance().share(path); }); });
}

void DocStore::share(const QString &path, const QString &subject, const QString &text)
{
    FileSharing &sharing = FileSharing::instance();
    if (!sharing.shareFile(path, subject, text))
        throw UserError(t(QStringLiteral("Could not share {}: {}"),
            { QDir::toNativeSeparators(path), sharing.errorString() }));
}

void DocStore::open(const QString &path)
{
    FileSharing &sharing = FileSharing::instance();
    if (!sharing.openFile(path))
        throw UserError(t(QStringLiteral("Could not open {}: {}"),
            { QDir::toNativeSeparators(path), sharing.errorString() }));
}

int DocStore::prune(const QDateTime &now)
{
    // A document made exactly 120 days before `now` equals the cut-off and is removed; one made a
    // second later is kept.
    const QDateTime cutOff = now.addSecs(-kKeepSeconds);
    DocumentRepo &repo = DocumentRepo::instance();
    int removed = 0;
    for (const char *kind : {"receipt", "invoice", "report"}) {
        for (const SavedDocument &document : repo.all(QString::fromLatin1(kind), std::nullopt)) {
            if (document.createdAt > cutOff)
                continue;
            if (QFileInfo::exists(document.path))
                QFile::remove(document.path); // a file that will not go is left; its record still goes
            // Only a stored record has an id to forget by. The count goes up either way, so it
            // counts documents handled rather than files deleted.
            if (document.id)
                repo.forget(*document.id);
            ++removed;
        }
    }
    return removed;
}

int64_t DocStore::folderBytes()
{
    const QString root = appFolder();
    // Checked first because QDirIterator reports no error for a folder it cannot read: it would
    // find nothing, and the total would pass for a true 0.
    if (!QFileInfo(root).isReadable())
        throw UserError(
            t(QStringLiteral("Could not read the folder {}."), { QDir::toNativeSeparators(root) }));
    int64_t total = 0;
    // Hidden and system files are included because they take up space too. Links are left out, so
    // data stored elsewhere does not add to the total.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isFile() && !info.isSymLink())
            total += info.size();
    }
    return total;
}
