/*
 * Prepares text for a printer with a limited character set. Both entry points first swap
 * typographic signs for ASCII look-alikes; one then reduces the rest to printable ASCII, the other
 * reports whether characters beyond Latin-1 are left.
 */
#include "text_fold.h"

#include <utility>

#include <QRegularExpression>

namespace escpos
{

namespace
{

QString withLookAlikes(const QString &text)
{
    static const std::pair<QString, QString> replacements[] = {
        { QStringLiteral("\u2014"), QStringLiteral("-") },
        { QStringLiteral("\u2013"), QStringLiteral("-") },
        { QStringLiteral("\u2212"), QStringLiteral("-") },
        { QStringLiteral("\u2018"), QStringLiteral("'") },
        { QStringLiteral("\u2019"), QStringLiteral("'") },
        { QStringLiteral("\u201c"), QStringLiteral("\"") },
        { QStringLiteral("\u201d"), QStringLiteral("\"") },
        { QStringLiteral("\u00d7"), QStringLiteral("x") },
        { QStringLiteral("\u2022"), QStringLiteral("*") },
        { QStringLiteral("\u2026"), QStringLiteral("...") },
        { QStringLiteral("\u00b0"), QStringLiteral(" deg") },
        { QStringLiteral("\u00ae"), QString() },
        { QStringLiteral("\u2122"), QString() },
        { QStringLiteral("\u20b9"), QStringLiteral("Rs") },
    };
    QString replaced = text;
    for (const auto &[from, to] : replacements)
        replaced.replace(from, to);
    return replaced;
}

} // namespace

QString foldToAscii(const QString &text)
{
    // Look-alikes go first, before the loop below blanks whatever is still outside ASCII: "Rs. 50
    // —" ends as "Rs 50 -".
    QString folded = withLookAlikes(text);
    // "Rs." loses its dot wherever it stands, in any case, so "Mrs." becomes "Mrs" too.
    static const QRegularExpression rupees(
        QStringLiteral("(rs)\\."), QRegularExpression::CaseInsensitiveOption);
    folded.replace(rupees, QStringLiteral("\\1"));

    QString out;
    out.reserve(folded.size());
    // Walking code points rather than UTF-16 units makes a surrogate pair one space, not two. Tabs
    // and line breaks become spaces as well.
    for (const char32_t point : folded.toUcs4())
        out.append(point < 32 || point > 126 ? QLatin1Char(' ') : QChar(char16_t(point)));
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

bool needsPicture(const QString &text)
{
    for (const QChar c : withLookAlikes(text)) {
        // The limit is Latin-1, the encoding text is sent in: "é" passes, a Sinhala letter does
        // not, and a rupee sign has already become "Rs".
        if (c.unicode() > 0xff)
            return true;
    }
    return false;
}

} // namespace escpos
