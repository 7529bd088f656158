#pragma once

#include <QByteArray>
#include <QString>

// Writes an ESC/POS byte stream as readable mnemonics, one printed line per
// text line: `ESC a 1`, `ESC E 1 GS ! 0x11 "SHOP" LF`, `ESC $ 224 "12.00" LF`.
// A bit-image band is summarised as its width and its count of black dots, a
// raster block (`GS v 0 576x40 black=812 ink=3-530`) as its size, its black
// dots and the first and last dot column that has ink.
QString escposMnemonics(const QByteArray &bytes);
