#pragma once

#include <QString>

// The sentences every installed-printer implementation reports.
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

} // namespace InstalledPrinterMessages
