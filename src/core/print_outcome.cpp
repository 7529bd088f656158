/*
 * Gives an outcome its fixed text; None, or a number outside the enum, ends in a null string.
 */
#include "print_outcome.h"

QString PrintOutcome::id(Value value)
{
    switch (value) {
    case Printed:
        return QStringLiteral("printed");
    case Sent:
        return QStringLiteral("sent");
    case NotPrinted:
        return QStringLiteral("not_printed");
    case None:
        break;
    }
    return QString();
}
