/*
 * Puts the Qt printer interface on top of WindowsSpooler, converting names between QString and
 * wide strings and copying the job's bytes into a vector.
 */
#include "windows_installed_printers.h"

#include "windows_spooler_win.h"

QStringList WindowsInstalledPrinters::installed()
{
    QStringList names;
    for (const std::wstring &name : WindowsSpooler::installed())
        names.append(QString::fromStdWString(name));
    return names;
}

std::optional<QString> WindowsInstalledPrinters::defaultPrinter()
{
    const std::optional<std::wstring> name = WindowsSpooler::defaultPrinter();
    if (!name)
        return std::nullopt;
    return QString::fromStdWString(*name);
}

void WindowsInstalledPrinters::send(const QString &name, const QByteArray &bytes)
{
    const std::vector<unsigned char> data(bytes.begin(), bytes.end());
    // The spooler reports failure as text; a non-empty sentence becomes the exception here.
    const std::wstring error = WindowsSpooler::send(name.toStdWString(), data);
    if (!error.empty())
        throw InstalledPrinterError(QString::fromStdWString(error));
}
