/*
 * Hands files and addresses over to the desktop through QDesktopServices, behind one registered
 * instance that must be set before `instance()` is called. Each action checks its argument first,
 * then asks the desktop to open it; a failing step stores its own sentence in `m_error` and
 * returns false. A later success leaves that text in place, so `errorString` tells something only
 * right after a false return.
 */
#include "file_sharing.h"

#include "i18n.h"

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
        m_error = t(QStringLiteral("The file {} is not there any more."), { path });
        return false;
    }
    // What opens is the containing folder: sharing /home/a/bill.pdf shows /home/a. The subject and
    // text play no part here.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()))) {
        m_error = t(QStringLiteral("No file manager could show the folder {}."), { file.absolutePath() });
        return false;
    }
    return true;
}

bool DesktopFileSharing::openFile(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        m_error = t(QStringLiteral("The file is not there any more."));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        m_error = t(QStringLiteral("No program on this computer opens this kind of file."));
        return false;
    }
    return true;
}

bool DesktopFileSharing::openUrl(const QUrl &url)
{
    // A relative address such as "shop/page" can be a valid QUrl yet has no scheme to choose a
    // program by, hence the second test.
    if (!url.isValid() || url.scheme().isEmpty()) {
        m_error = t(QStringLiteral("The address {} is not a valid link."), { url.toString() });
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        m_error = t(QStringLiteral("No program on this computer opens {} links."), { url.scheme() });
        return false;
    }
    return true;
}
