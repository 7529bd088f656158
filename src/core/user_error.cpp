#include "user_error.h"

#include <QtDebug>

QString userMessage(const std::exception &error)
{
    if (const auto *user = dynamic_cast<const UserError *>(&error))
        return user->message();
    qWarning("Unexpected failure: %s", error.what());
    return QStringLiteral("The till hit an unexpected problem: %1").arg(QString::fromUtf8(error.what()));
}

QString userMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return userMessage(e);
    } catch (...) {
        return QStringLiteral("Something went wrong that the till could not describe.");
    }
}
