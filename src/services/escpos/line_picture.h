#pragma once

#include <QImage>
#include <QList>

#include "style.h"

namespace escpos
{

// Draws a row of columns as a picture the full printable width of the paper,
// black on white, in outline fonts that cover Sinhala and Tamil. Each column
// keeps its place on the twelfths grid, its alignment, bold and size, and a
// text too long for its column wraps inside it. `gapDots` is left free at the
// right of each column, as the printer leaves it between text columns.
QImage drawLine(const QList<Column> &columns, int printableDots, int gapDots);

} // namespace escpos
