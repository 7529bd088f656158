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

// One column of a row: its share of the line in twelfths and its text.
struct Column {
    QString text;
    int width = 12;
    Style style;
};

} // namespace escpos
