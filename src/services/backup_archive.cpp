/*
 * Builds a ZIP in memory from a list of entries and, in the other direction, takes the database
 * and optional settings out of one. Building lets libzip write into a growable memory source,
 * which can be read back only after the archive is closed. Unpacking checks the database's stated
 * size first, then reads the settings, and only then opens the output file, so a refusal up to
 * that point leaves the disk untouched. Failures leave as UserError, with libzip objects released
 * by the deleters or by hand where ownership is changing.
 */
#include "backup_archive.h"

#include <memory>

#include <QFile>

#include <zip.h>

#include "i18n.h"
#include "user_error.h"

namespace BackupArchive
{

namespace
{

// Settings are held whole in memory, unlike the database, so they have a fixed ceiling of
// 16,777,216 bytes whatever the disk has room for.
constexpr int64_t kMaxSettingsBytes = 16 * 1024 * 1024;

struct SourceDeleter {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
// Discarding drops the archive without writing anything and releases its hold on the source. That
// suits an abandoned build as well as a finished read.
struct ArchiveDeleter {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct FileDeleter {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

UserError cannotBuild()
{
    return UserError(t(QStringLiteral("Could not build the archive.")));
}

UserError unreadable(const QString &reason)
{
    return UserError(t(QStringLiteral("That file is not a readable archive ({})."), { reason }));
}

// A path as libzip opens it: UTF-8 on Windows, the system's encoding elsewhere.
QByteArray fileName(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// Reads the whole written archive back out of the in-memory source.
QByteArray readSource(zip_source_t *source)
{
    if (zip_source_open(source) < 0)
        throw cannotBuild();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size field means something only when its bit in valid is set; without it the buffer
    // below would be sized from an unknown number.
    if (zip_source_stat(source, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        zip_source_close(source);
        throw cannotBuild();
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        throw cannotBuild();
    return bytes;
}

} // namespace

QByteArray build(const QList<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceDeleter> output(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!output)
        throw cannotBuild();
    zip_t *archive = zip_open_from_source(output.get(), ZIP_TRUNCATE, &error);
    if (!archive)
        throw cannotBuild();
    // From here the archive holds a reference to the output source; keep ours for reading back.
    zip_source_keep(output.get());
    // Declared after the output source, so when an exception unwinds, the archive is discarded
    // before our own reference to the source is dropped.
    std::unique_ptr<zip_t, ArchiveDeleter> open(archive);

    for (const Entry &entry : entries) {
        // Neither kind of source reads its data here: libzip does so inside zip_close. The bytes
        // are not copied, so the entries must stay alive and unchanged until then.
        zip_source_t *data = entry.file.isEmpty()
            ? zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0)
            : zip_source_file(archive, fileName(entry.file).constData(), 0, -1);
        if (!data)
            throw cannotBuild();
        // A repeated name replaces the earlier entry instead of failing. Success passes the data
        // source to the archive; after a failure it is still ours, hence the free below.
        const zip_int64_t index = zip_file_add(
            archive, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(data);
            throw cannotBuild();
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) < 0)
            throw cannotBuild();
    }
    // A successful zip_close frees the archive, so the pointer is released first to prevent a
    // second free. A failed one leaves the archive open, and it has to be discarded by hand.
    if (zip_close(open.release()) < 0) {
        zip_discard(archive);
        throw cannotBuild();
    }
    const QByteArray bytes = readSource(output.get());
    if (bytes.isEmpty())
        throw cannotBuild();
    return bytes;
}

// The limit must not be negative, because it is compared as an unsigned number; restore passes at
// least 0. An exception during the database copy can leave a partial file behind, which restore
// removes.
Contents unpack(const QByteArray &archiveBytes, const QString &databaseFile, int64_t maxDatabaseBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source points into archiveBytes without copying or owning them, so those bytes must
    // outlive the archive opened on it.
    zip_source_t *source
        = zip_source_buffer_create(archiveBytes.constData(), zip_uint64_t(archiveBytes.size()), 0, &error);
    if (!source)
        throw unreadable(QString::fromUtf8(zip_error_strerror(&error)));
    zip_t *opened = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!opened) {
        zip_source_free(source);
        // The text belongs to the error object, so it is copied before zip_error_fini releases it.
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw unreadable(reason);
    }
    std::unique_ptr<zip_t, ArchiveDeleter> archive(opened);

    Contents contents;
    const auto stated = [&](const char *name) -> std::optional<zip_stat_t> {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(archive.get(), name, ZIP_FL_ENC_UTF_8, &stat) < 0)
            return std::nullopt;
        return stat;
    };
    // Reads an entry in slices, never past its stated size nor past `limit`.
    const auto read = [&](const zip_stat_t &stat, int64_t limit, auto &&sink) {
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(limit))
            throw UserError(t(QStringLiteral("That archive is too large to restore on this computer.")));
        std::unique_ptr<zip_file_t, FileDeleter> file(zip_fopen_index(archive.get(), stat.index, 0));
        if (!file)
            throw unreadable(QString::fromUtf8(zip_strerror(archive.get())));
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        zip_uint64_t total = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0)
                throw unreadable(QString::fromUtf8(zip_file_strerror(file.get())));
            if (got == 0)
                break;
            // The total is checked before the slice is handed on, so surplus bytes never reach the
            // sink. An entry stated as 100,000 bytes may arrive as 65,536 and 34,464; the next
            // read gives 0 and the totals agree.
            total += zip_uint64_t(got);
            if (total > stat.size)
                throw unreadable(t(QStringLiteral("an entry is longer than it says")));
            sink(buffer.constData(), qsizetype(got));
        }
        if (total != stat.size)
            throw unreadable(t(QStringLiteral("an entry is shorter than it says")));
    };

    const std::optional<zip_stat_t> database = stated("ilvara.db");
    if (!database)
        throw UserError(t(QStringLiteral("That archive has no database in it.")));
    // The same test is made inside read, but that runs after the output file has been opened and
    // truncated.
    if (!(database->valid & ZIP_STAT_SIZE) || database->size > zip_uint64_t(maxDatabaseBytes))
        throw UserError(t(QStringLiteral("That archive is too large to restore on this computer.")));

    if (const std::optional<zip_stat_t> settings = stated("settings.json")) {
        QByteArray text;
        read(*settings, kMaxSettingsBytes,
            [&](const char *bytes, qsizetype size) { text.append(bytes, size); });
        contents.settings = text;
    }

    QFile out(databaseFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw UserError(t(QStringLiteral("Could not write {}: {}"), { databaseFile, out.errorString() }));
    read(*database, maxDatabaseBytes, [&](const char *bytes, qsizetype size) {
        if (out.write(bytes, size) != size)
            throw UserError(t(QStringLiteral("Could not write {}: {}"), { databaseFile, out.errorString() }));
    });
    // QFile buffers its writes, so a full disk may show up only here, after each write reported
    // success.
    if (!out.flush())
        throw UserError(t(QStringLiteral("Could not write {}: {}"), { databaseFile, out.errorString() }));
    out.close();
    contents.hasDatabase = true;
    return contents;
}

} // namespace BackupArchive
