#pragma once

#include <QString>

namespace escpos
{

// Data-derived text folded to printable ASCII: typographic dashes, quotes and
// a few signs become their ASCII look-alikes, "Rs." loses its dot, anything
// else outside printable ASCII becomes a space, and trailing spaces go.
QString foldToAscii(const QString &text);

// Whether the text holds characters no code page of the printer can print,
// such as Sinhala or Tamil letters, once the look-alikes above are replaced.
bool needsPicture(const QString &text);

} // namespace escpos
