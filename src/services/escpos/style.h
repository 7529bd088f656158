#pragma once

#include <QString>

namespace escpos {

enum class Align { left, center, right };

// How a piece of text prints; the default is plain.
struct Style {
    bool bold = false;
    Align align = Align::left;
    int height = 1; // 1 or 2
    int width = 1;  // 1 or 2

    bool operator==(const Style &) const = default;
};

// How the roll encoder treats a text: data-derived text is folded to ASCII;
// fixed text is sent as it stands, and one that cannot be encoded fails the print.
enum class Folding { toAscii, none };

// One column of a row: its share of the line in twelfths and its text.
struct Column {
    QString text;
    int width = 12;
    Style style;
    Folding folding = Folding::toAscii;
};

} // namespace escpos
