// The app folder and the documents index of TestFiles.
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "clock.h"
#include "db.h"
#include "repo/document_repo.h"
#include "services/doc_store.h"
#include "sqlite/connection.h"
#include "test_db.h"
#include "ui_support.h"

// Gives a test a documents folder it can fill, empty and break, along with the index rows that
// describe its files. addDocument writes a file and its row as a pair, whereas removeFile takes
// away only the file and leaves the row pointing at nothing. clear resets both and undoes both
// kinds of breakage, so it is the call to begin a test with.
TestFiles &TestFiles::instance()
{
    static TestFiles *files = new TestFiles;
    return *files;
}

void TestFiles::clear()
{
    const QString folder = UiSupport::instance().homePath(QStringLiteral("Documents/Ilvara"));
    QDir(folder).removeRecursively();
    DocStore::instance().setAppFolder(folder);
    // The table has to be back before the DELETE below, which names it.
    breakDocuments(false);
    Db::instance().handle().execute(QStringLiteral("DELETE FROM documents"));
}

QString TestFiles::addDocument(const QString &kind, const QString &title, qint64 bytes, int daysAgo)
{
    const QString path
        = QDir(DocStore::instance().subFolder(DocStore::folderFor(kind))).filePath(DocStore::_safe(title));
    QFile file(path);
    // Comparing the count stops the run on a short write, which would leave a file smaller than
    // its record says.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytes, 'x')) != bytes)
        qFatal("Could not write %s", qPrintable(path));
    SavedDocument document;
    document.kind = kind;
    document.title = title;
    document.path = path;
    document.bytes = bytes;
    document.createdAt = Clock::now().addDays(-daysAgo);
    DocumentRepo::instance().record(document);
    return path;
}

QStringList TestFiles::documentTitles()
{
    QStringList titles;
    for (const SavedDocument &document : DocumentRepo::instance().all(std::nullopt, std::nullopt))
        titles << document.title;
    return titles;
}

bool TestFiles::fileExists(const QString &path) const
{
    return QFileInfo::exists(path);
}

void TestFiles::removeFile(const QString &path)
{
    QFile::remove(path);
}

void TestFiles::breakDocuments(bool broken)
{
    hideTable(QStringLiteral("documents"), broken);
}

void TestFiles::breakDocumentFolder(bool broken)
{
    if (!broken) {
        DocStore::instance().setAppFolder(QString());
        return;
    }
    const QString file = UiSupport::instance().homePath(QStringLiteral("not-a-folder"));
    // A directory cannot be created beneath a regular file, so no document folder can be made
    // under this path.
    QFile plain(file);
    if (plain.open(QIODevice::WriteOnly))
        plain.write("x");
    DocStore::instance().setAppFolder(file);
}
