/*
 * Renders a row of columns into one black-on-white image in two passes. The first gives each
 * column its share of the width, wraps the text there and finds the tallest column, because the
 * image can be allocated only once that height is known. The second draws the finished layouts at
 * their left edges, magnified as each column's style asks.
 */
#include "line_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace escpos
{

namespace
{

// A printer character cell is 24 dots high; the picture's letters match it.
constexpr int letterDots = 22;

QFont pictureFont(bool bold)
{
    QFont font;
    font.setFamilies({ QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Sinhala"),
        QStringLiteral("Noto Sans Tamil"), QStringLiteral("Nirmala UI"), QStringLiteral("Iskoola Pota"),
        QStringLiteral("Latha"), QStringLiteral("DejaVu Sans") });
    font.setStyleHint(QFont::SansSerif);
    // Pixels rather than points, so that one font unit is one printer dot whatever the screen's
    // resolution.
    font.setPixelSize(letterDots);
    font.setBold(bold);
    return font;
}

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::center:
        return Qt::AlignHCenter;
    case Align::right:
        return Qt::AlignRight;
    case Align::left:
        break;
    }
    return Qt::AlignLeft;
}

// The layout is held by pointer because QTextLayout can be neither copied nor moved, while a
// growing vector has to move its elements.
struct Cell {
    std::unique_ptr<QTextLayout> layout;
    int left = 0; // dots
    int scaleX = 1;
    int scaleY = 1;
    int heightDots = 0; // after scaling
};

// Lays the text out in lines of `width` (before scaling); returns the height.
qreal layOut(QTextLayout &layout, qreal width)
{
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

QImage drawLine(const QList<Column> &columns, int printableDots, int gapDots)
{
    std::vector<Cell> cells;
    int used = 0;
    int height = 1;
    for (const Column &column : columns) {
        Cell cell;
        cell.scaleX = std::clamp(column.style.width, 1, 8);
        cell.scaleY = std::clamp(column.style.height, 1, 8);
        // Multiplying before dividing keeps rounding from adding up: at 576 dots, two columns of 6
        // start at 0 and 288, and a gap of 5 leaves each 283 dots for text.
        cell.left = printableDots * used / 12;
        const int widthDots = std::max(1, printableDots * column.width / 12 - gapDots);
        used += column.width;

        QTextOption option(alignmentOf(column.style.align));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        cell.layout = std::make_unique<QTextLayout>(column.text, pictureFont(column.style.bold));
        cell.layout->setTextOption(option);
        // Text is wrapped in unscaled units because the painter enlarges it later: 283 dots at
        // double width wrap at 141.5.
        const qreal textHeight = layOut(*cell.layout, qreal(widthDots) / cell.scaleX);
        cell.heightDots = int(std::ceil(textHeight * cell.scaleY));
        height = std::max(height, cell.heightDots);
        cells.push_back(std::move(cell));
    }

    QImage picture(printableDots, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    for (const Cell &cell : cells) {
        painter.save();
        painter.translate(cell.left, 0);
        painter.scale(cell.scaleX, cell.scaleY);
        cell.layout->draw(&painter, QPointF(0, 0));
        painter.restore();
    }
    return picture;
}

} // namespace escpos
