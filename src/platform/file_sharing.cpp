#include "file_sharing.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

std::unique_ptr<FileSharing> &installed()
{
    static std::unique_ptr<FileSharing> sharing;
    return sharing;
}

} // namespace

FileSharing &FileSharing::instance()
{
    auto &sharing = installed();
    if (!sharing)
        qFatal("FileSharing was used before the platform services were registered.");
    return *sharing;
}

void FileSharing::setInstance(std::unique_ptr<FileSharing> sharing)
{
    installed() = std::move(sharing);
}

bool DesktopFileSharing::shareFile(const QString &path, const QString &, const QString &)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        m_error = QStringLiteral("The file %1 is not there any more.").arg(path);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()))) {
        m_error = QStringLiteral("No file manager could show the folder %1.").arg(file.absolutePath());
        return false;
    }
    return true;
}

bool DesktopFileSharing::openFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        m_error = QStringLiteral("The file is not there any more.");
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        m_error = QStringLiteral("No program on this computer opens this kind of file.");
        return false;
    }
    return true;
}

bool DesktopFileSharing::openUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty()) {
        m_error = QStringLiteral("The address %1 is not a valid link.").arg(url.toString());
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        m_error = QStringLiteral("No program on this computer opens %1 links.").arg(url.scheme());
        return false;
    }
    return true;
}
