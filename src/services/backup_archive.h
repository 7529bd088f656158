#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

// The backup archive: a ZIP file with Deflate entries and UTF-8 names.
namespace BackupArchive
{

struct Entry {
    QString name;
    QByteArray bytes;
    // When set, the entry's bytes are read from this file as the archive is
    // written, a slice at a time, instead of from `bytes`.
    QString file {};
};

// The entries in the given order. Throws UserError "Could not build the archive." when the writer fails
// (an entry's file that cannot be read included).
QByteArray build(const QList<Entry> &entries);

// What a restore takes from an archive: its database, unpacked into a file,
// and its settings. Other entries are ignored; no path is taken from the archive.
struct Contents {
    bool hasDatabase = false;
    std::optional<QByteArray> settings;
};

// Unpacks "ilvara.db" into `databaseFile` and reads "settings.json". An entry
// that would unpack beyond `maxDatabaseBytes` (or settings beyond a few
// megabytes) is refused before anything is written, and so is one whose data
// runs past its stated size. Throws UserError with a sentence for the cashier.
Contents unpack(const QByteArray &archive, const QString &databaseFile, int64_t maxDatabaseBytes);

} // namespace BackupArchive
