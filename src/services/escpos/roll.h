#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include "style.h"

namespace escpos
{

// One line of a printed document as its layout describes it, before any byte
// is chosen for it.
struct RollLine {
    enum class Kind { text, row, rule, feed, cut, image };
    Kind kind = Kind::text;
    QList<Column> columns; // a text line is one full-width column
    int count = 0; // lines to feed
    QImage picture;
};

// The layout of a receipt, kitchen ticket or test page: texts, rows of
// columns, rules, feeds, pictures and the cut, in printing order. The roll
// encoder alone turns it into printer bytes, and decides there whether a
// text prints as characters or as a picture.
class Roll
{
public:
    // One line of text; the printer wraps a longer one.
    void text(const QString &text, const Style &style = {}, Folding folding = Folding::toAscii);
    // A row of columns whose widths add up to 12.
    void row(const QList<Column> &columns);
    // A full-width line of "-".
    void rule();
    // Feeds `lines` lines.
    void feed(int lines);
    // Five empty lines, then a full cut.
    void cut();
    // A picture, centred (a logo or a barcode).
    void image(const QImage &picture);

    const QList<RollLine> &lines() const { return m_lines; }

private:
    QList<RollLine> m_lines;
};

} // namespace escpos
