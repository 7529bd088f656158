#include "user_error.h"

// The till's own sentences are translated where the error is made, through the
// table: UserError(t(QStringLiteral("Could not open {}: {}"), { path, why })).
// A sentence the server sent is passed as it came. tests/check_texts.py fails
// on a sentence literal given to an error type without t().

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
