#pragma once

#include <QString>

// The sentences every installed-printer implementation reports. The Windows
// spooler code writes the same English sentences in its own strings.
namespace InstalledPrinterMessages {

inline QString notFound(const QString &name)
{
    return QStringLiteral("Windows cannot find the printer \"%1\". Is it switched on and plugged in?").arg(name);
}

inline QString notStarted(const QString &name)
{
    return QStringLiteral("The printer \"%1\" would not start the job.").arg(name);
}

inline QString refused(const QString &name)
{
    return QStringLiteral("The printer \"%1\" refused the job.").arg(name);
}

// One of the sentences above in the till's language, with its printer name
// kept; any other message comes back as it is.
QString inTillLanguage(const QString &message);

} // namespace InstalledPrinterMessages
