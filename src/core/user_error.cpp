#include "user_error.h"

#include <QtDebug>

#include "i18n.h"

QString userMessage(const std::exception &error)
{
    if (const auto *user = dynamic_cast<const UserError *>(&error))
        return user->message();
    qWarning("Unexpected failure: %s", error.what());
    return t(QStringLiteral("The till hit an unexpected problem: {}"), { QString::fromUtf8(error.what()) });
}

QString userMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return userMessage(e);
    } catch (...) {
        return t(QStringLiteral("Something went wrong that the till could not describe."));
    }
}
