/*
 * Recognises an English printer sentence by turning each template into an anchored pattern, then
 * translates the template and puts the captured printer name back in.
 */
#include "installed_printer_messages.h"

#include <QRegularExpression>

#include "i18n.h"

namespace InstalledPrinterMessages
{

QString inTillLanguage(const QString &message)
{
    static const QString templates[] = {
        QStringLiteral("Windows cannot find the printer \"{}\". Is it switched on and plugged in?"),
        QStringLiteral("The printer \"{}\" would not start the job."),
        QStringLiteral("The printer \"{}\" refused the job."),
    };
    for (const QString &sentence : templates) {
        const qsizetype slot = sentence.indexOf(QStringLiteral("{}"));
        // `slot + 2` skips the two characters of "{}". Both halves are escaped because "?" and "."
        // are operators in a pattern. For a refused job on "Bar 1" the third template matches and
        // captures Bar 1.
        const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(QRegularExpression::escape(sentence.left(slot))
                + QStringLiteral("(.*)") + QRegularExpression::escape(sentence.mid(slot + 2))));
        const QRegularExpressionMatch match = pattern.match(message);
        if (match.hasMatch())
            return t(sentence, { match.captured(1) });
    }
    return message;
}

} // namespace InstalledPrinterMessages
