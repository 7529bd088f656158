#pragma once

#include <QByteArray>
#include <QString>

// Writes an ESC/POS byte stream as readable mnemonics, one printed line per
// text line: `ESC a 1`, `ESC E 1 GS ! 0x11 "SHOP" LF`, `ESC $ 224 "12.00" LF`.
// A bit-image band is summarised as its width and its count of black dots.
QString escposMnemonics(const QByteArray &bytes);
