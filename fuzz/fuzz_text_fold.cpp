// The receipt's text folding on any text (UTF-8, or raw UTF-16 with lone
// surrogates when the first byte is odd): what comes out is printable ASCII
// with no trailing blank, needs no picture, and plain ASCII text is left as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QRegularExpression>
#include <QString>

#include "escpos/text_fold.h"
#include "support/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QString text;
    if (data[0] % 2) {
        QString units((qsizetype(size) - 1) / 2, Qt::Uninitialized);
        std::memcpy(units.data(), data + 1, size_t(units.size()) * 2);
        text = units;
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size) - 1);
    }

    const QString folded = escpos::foldToAscii(text);
    for (const QChar c : folded)
        fuzzCheck(c.unicode() >= 0x20 && c.unicode() <= 0x7e, "folded text is not printable ASCII");
    fuzzCheck(folded.isEmpty() || folded.back() != QLatin1Char(' '), "folded text ends in a blank");
    fuzzCheck(!escpos::needsPicture(folded), "folded text still needs a picture");

    static const QRegularExpression rupees(
        QStringLiteral("rs\\."), QRegularExpression::CaseInsensitiveOption);
    const bool plain = std::all_of(
        text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
    if (plain && !text.contains(rupees) && !text.endsWith(QLatin1Char(' ')))
        fuzzCheck(folded == text, "plain ASCII text was changed");
    return 0;
}
