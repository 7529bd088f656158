#include "durable_file.h"

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace DurableFile
{

namespace
{

std::filesystem::path native(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

bool sync(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool replace(const QString &source, const QString &target)
{
    // The standard rename replaces an existing target in one step on both
    // systems (QFile::rename refuses to).
    std::error_code error;
    std::filesystem::rename(native(source), native(target), error);
    if (error)
        return false;
#ifndef Q_OS_WIN
    // The new directory entry must reach the disk too.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    return true;
}

bool keepAside(const QString &path, const QString &asideName)
{
    std::error_code error;
    std::filesystem::create_hard_link(native(path), native(asideName), error);
    if (!error)
        return true;
    return QFile::copy(path, asideName) && sync(asideName);
}

} // namespace DurableFile
