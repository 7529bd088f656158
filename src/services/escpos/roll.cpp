/*
 * Appends one record per call to a list kept in printing order, filling in just the fields that
 * its kind uses; nothing is measured, folded or encoded until the encoder walks the list.
 */
#include "roll.h"

namespace escpos
{

void Roll::text(const QString &text, const Style &style, Folding folding)
{
    m_lines.append({ RollLine::Kind::text, { Column { text, 12, style, folding } }, 0, {} });
}

void Roll::row(const QList<Column> &columns)
{
    m_lines.append({ RollLine::Kind::row, columns, 0, {} });
}

void Roll::rule()
{
    m_lines.append({ RollLine::Kind::rule, {}, 0, {} });
}

void Roll::feed(int lines)
{
    m_lines.append({ RollLine::Kind::feed, {}, lines, {} });
}

void Roll::cut()
{
    m_lines.append({ RollLine::Kind::cut, {}, 0, {} });
}

void Roll::image(const QImage &picture)
{
    m_lines.append({ RollLine::Kind::image, {}, 0, picture });
}

} // namespace escpos
