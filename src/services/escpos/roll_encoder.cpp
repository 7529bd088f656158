/*
 * Walks the roll in order and passes each line to one generator, whose accumulated bytes are the
 * result. Texts and rows take one of two paths: characters, after any folding, or a picture drawn
 * from the original text and sent as a raster block.
 */
#include "roll_encoder.h"

#include <algorithm>

#include "line_picture.h"
#include "text_fold.h"

namespace escpos
{

namespace
{

// Works on its own copy, so the roll's lines keep their original text.
QList<Column> folded(QList<Column> columns)
{
    for (Column &column : columns) {
        if (column.folding == Folding::toAscii)
            column.text = foldToAscii(column.text);
    }
    return columns;
}

bool anyNeedsPicture(const QList<Column> &columns)
{
    return std::any_of(
        columns.begin(), columns.end(), [](const Column &column) { return needsPicture(column.text); });
}

} // namespace

QByteArray encodeRoll(const Roll &roll, Paper paper, const CapabilityProfile &profile, bool scriptsAsPictures)
{
    Generator g(paper, profile);
    for (const RollLine &line : roll.lines()) {
        switch (line.kind) {
        case RollLine::Kind::text:
        case RollLine::Kind::row:
            // Tested on the unfolded text, since folding would already have turned such letters
            // into spaces. One such column turns the whole row into a picture, fixed text
            // included.
            if (scriptsAsPictures && anyNeedsPicture(line.columns)) {
                // A text line is placed on the whole width, a row on the column grid.
                const int gap = line.kind == RollLine::Kind::text ? 0 : Generator::columnGapDots;
                g.raster(drawLine(line.columns, g.printableDots(), gap));
            } else if (line.kind == RollLine::Kind::text) {
                // Roll::text() stores exactly one column, which front() relies on.
                const Column &column = line.columns.front();
                g.text(folded({ column }).front().text, column.style);
            } else {
                g.row(folded(line.columns));
            }
            break;
        case RollLine::Kind::rule:
            g.rule();
            break;
        case RollLine::Kind::feed:
            g.feed(line.count);
            break;
        case RollLine::Kind::cut:
            g.cut();
            break;
        case RollLine::Kind::image:
            g.image(line.picture);
            break;
        }
    }
    return g.bytes();
}

} // namespace escpos
