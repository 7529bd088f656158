#include "drive_backup.h"

#include "service_slot.h"
#include "user_error.h"

namespace
{
ServiceSlot<DriveBackup> registered;
} // namespace

DriveBackup::DriveBackup()
{
    registered.set(this);
}

DriveBackup::~DriveBackup()
{
    registered.clear(this);
}

DriveBackup &DriveBackup::instance()
{
    return registered.get("DriveBackup");
}

// No account can be connected yet: every backup goes to the business server.
QCoro::Task<bool> DriveBackup::isConnected()
{
    co_return false;
}

QCoro::Task<std::optional<QString>> DriveBackup::upload(QString, QByteArray)
{
    throw UserError(QStringLiteral("Google Drive is not connected on this phone."));
    co_return std::nullopt;
}
