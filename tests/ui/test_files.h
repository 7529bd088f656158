// The till's saved documents for the UI tests: an app folder of its own
// inside the test's home, real files in it with their records in the
// documents index, and ways to break the index or the folder. To QML it is
// "TestFiles".
#pragma once

#include <QObject>
#include <QStringList>

class TestFiles : public QObject
{
    Q_OBJECT

public:
    static TestFiles &instance();

    // An empty app folder inside the test's home and an empty documents index.
    Q_INVOKABLE void clear();
    // A file of `bytes` bytes in the folder of `kind`, named after `title`, and
    // its record, made `daysAgo` days before the clock's now. Its path.
    Q_INVOKABLE QString addDocument(const QString &kind, const QString &title, qint64 bytes, int daysAgo);
    // The titles in the documents index, newest first.
    Q_INVOKABLE QStringList documentTitles();
    Q_INVOKABLE bool fileExists(const QString &path) const;
    Q_INVOKABLE void removeFile(const QString &path);
    // Makes the documents index unreadable (its table gone), or readable again.
    Q_INVOKABLE void breakDocuments(bool broken);
    // Points the documents folder at a plain file, so nothing can be saved; or back.
    Q_INVOKABLE void breakDocumentFolder(bool broken);

private:
    TestFiles() = default;
};
