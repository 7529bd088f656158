#pragma once

#include <QString>

namespace escpos {

// What the generator assumes about a printer. Only the default profile exists:
// an Epson-compatible printer with the standard 12 x 24 dot font.
struct CapabilityProfile {
    QString name;
    int latin1CodePage = 0; // the ESC t table whose upper half matches Latin-1
    int fontWidthDots = 12;
    int fontHeightDots = 24;

    static CapabilityProfile load();
};

} // namespace escpos
