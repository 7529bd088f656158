/*
 * Turns the byte stream into a picture in two passes. The first walks the bytes command by command
 * and keeps the print state in a Roll: items gather on the current line, and a flush gives them
 * their vertical place on the paper. The second creates the image and paints the placed items,
 * then the cut lines and the paper edges. The height is known only after the last flush, so
 * nothing is painted while parsing.
 */
#include "escpos_renderer.h"

#include <algorithm>
#include <vector>

#include <QFont>
#include <QPainter>

namespace {

constexpr int margin = 16;
constexpr int defaultSpacing = 30;

struct Item {
    int x = 0;
    int width = 0;
    int height = 0;
    QChar glyph;
    bool bold = false;
    int scaleX = 1;
    int scaleY = 1;
    QByteArray band; // column data of an ESC * 33 band, 3 bytes a column
    QByteArray raster; // row data of a GS v 0 block, left to right
};

struct PlacedItem {
    Item item;
    int y = 0;
};

// The printer's state while parsing. Items in `line` have an x but no y yet; flush moves them to
// `placed`, and `y` is then the top of the next line.
struct Roll {
    int printable = 576;
    int align = 0;
    bool bold = false;
    int scaleX = 1;
    int scaleY = 1;
    int spacing = defaultSpacing;
    int x = 0;
    int y = 0;
    std::vector<Item> line;
    std::vector<PlacedItem> placed;
    std::vector<int> cuts;

    // Ends the current line. An empty line feeds the paper only when asked, so commands that just
    // need pending items out, such as a cut, pass false and add no blank line.
    void flush(bool feedEvenWhenEmpty = true)
    {
        if (line.empty()) {
            if (feedEvenWhenEmpty)
                y += spacing;
            x = 0;
            return;
        }
        int height = 0;
        int right = 0;
        for (const Item &item : line) {
            height = std::max(height, item.height);
            right = std::max(right, item.x + item.width);
        }
        // The shift is worked out from the rightmost edge: on 576 dots a line that ends at 96
        // moves by 240 when centred and by 480 when right-aligned. A line wider than the paper
        // stays at 0 instead of going negative.
        const int shift = align == 1 ? std::max(0, (printable - right) / 2)
            : align == 2             ? std::max(0, printable - right)
                                     : 0;
        for (Item item : line) {
            item.x += shift;
            // Items share a bottom edge: next to a 48-dot glyph, a 24-dot one starts 24 dots
            // lower.
            placed.push_back({item, y + height - item.height});
        }
        // A line taller than the spacing feeds by its own height, so 24-dot text feeds 30 by
        // default and 48-dot text feeds 48.
        y += std::max(spacing, height);
        line.clear();
        x = 0;
    }

    void glyph(char c)
    {
        const int width = 12 * scaleX;
        // On 576 dots the 49th unscaled glyph would end at 588, so it wraps. The flush sets x back
        // to 0, so item.x must be read after it.
        if (x + width > printable)
            flush();
        Item item;
        item.x = x;
        item.width = width;
        item.height = 24 * scaleY;
        item.glyph = QChar(uchar(c));
        item.bold = bold;
        item.scaleX = scaleX;
        item.scaleY = scaleY;
        line.push_back(item);
        x += width;
    }
};

// Gives the byte as 0 to 255, or 0 past the end, so a command cut off by the end of the stream
// reads its missing parameters as 0.
int at(const QByteArray &bytes, qsizetype i)
{
    return i < bytes.size() ? int(uchar(bytes[i])) : 0;
}

} // namespace

QImage renderEscpos(const QByteArray &bytes, int printableDots)
{
    Roll roll;
    roll.printable = printableDots;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int b = at(bytes, i);
        const int n1 = at(bytes, i + 1);
        if (b == 0x0a) {
            roll.flush();
            ++i;
        } else if (b == 0x1b) {
            switch (n1) {
            case '@':
                // Puts the settings back and drops the unfinished line, but keeps the paper
                // position, the placed items and the cuts.
                roll = Roll{printableDots, 0, false, 1, 1, defaultSpacing, 0, roll.y, {}, roll.placed, roll.cuts};
                i += 2;
                break;
            case '2':
                roll.spacing = defaultSpacing;
                i += 2;
                break;
            case '3':
                roll.spacing = at(bytes, i + 2);
                i += 3;
                break;
            case 't':
                i += 3;
                break;
            case 'a':
                // The remainder accepts digits as well as plain numbers: '1' is 49, and 49 % 3 is
                // 1.
                roll.align = at(bytes, i + 2) % 3;
                i += 3;
                break;
            case 'E':
                roll.bold = at(bytes, i + 2) & 1;
                i += 3;
                break;
            case 'd':
                roll.flush(false);
                roll.y += at(bytes, i + 2) * roll.spacing;
                i += 3;
                break;
            case '$':
                // Low byte first: 300 arrives as 44 and 1.
                roll.x = at(bytes, i + 2) + 256 * at(bytes, i + 3);
                i += 4;
                break;
            case 'p':
                i += 5;
                break;
            case '*': {
                const int mode = at(bytes, i + 2);
                const int width = at(bytes, i + 3) + 256 * at(bytes, i + 4);
                const int perColumn = mode >= 32 ? 3 : 1;
                Item band;
                band.x = roll.x;
                band.width = width;
                band.height = perColumn * 8;
                band.band = bytes.mid(i + 5, qsizetype(width) * perColumn);
                roll.line.push_back(band);
                roll.x += width;
                // Steps over the dot data too, or its bytes would be read as commands and text.
                i += 5 + qsizetype(width) * perColumn;
                break;
            }
            default:
                // Any other ESC command counts as two bytes, so one that has parameters needs its
                // own case.
                i += 2;
            }
        } else if (b == 0x1d) {
            if (n1 == '!') {
                const int n = at(bytes, i + 2);
                // Each field holds the factor less one: 0x11 gives double width and double height.
                roll.scaleX = ((n >> 4) & 7) + 1;
                roll.scaleY = (n & 7) + 1;
                i += 3;
            } else if (n1 == 'v' && at(bytes, i + 2) == '0') {
                // A raster block prints from the line's start and moves the paper by its height.
                roll.flush(false);
                const int rowBytes = at(bytes, i + 4) + 256 * at(bytes, i + 5);
                const int height = at(bytes, i + 6) + 256 * at(bytes, i + 7);
                Item block;
                block.width = rowBytes * 8;
                block.height = height;
                block.raster = bytes.mid(i + 8, qsizetype(rowBytes) * height);
                roll.line.push_back(block);
                const int spacing = roll.spacing;
                // With the spacing at 0 the flush feeds exactly the block's height. A 20-row block
                // would otherwise feed 30 and leave a gap before the next one.
                roll.spacing = 0;
                roll.flush();
                roll.spacing = spacing;
                i += 8 + qsizetype(rowBytes) * height;
            } else if (n1 == 'V') {
                roll.flush(false);
                roll.cuts.push_back(roll.y);
                // Leaves 12 dots after the cut; the dashed line is painted 6 dots down, in the
                // middle of them.
                roll.y += 12;
                i += 3;
            } else {
                i += 2;
            }
        } else {
            if (b >= 0x20)
                roll.glyph(char(b));
            ++i;
        }
    }
    // Places text that no line feed followed. It has to run before the image is sized from roll.y.
    roll.flush(false);

    QImage image(printableDots + 2 * margin, roll.y + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(20);
    for (const PlacedItem &placed : roll.placed) {
        const Item &item = placed.item;
        const int left = margin + item.x;
        const int top = margin + placed.y;
        if (!item.raster.isNull()) {
            const int rowBytes = item.width / 8;
            for (int y = 0; y < item.height; ++y) {
                for (int x = 0; x < item.width; ++x) {
                    // The highest bit is the leftmost dot: x = 10 is bit 0x20 of the row's second
                    // byte.
                    if (at(item.raster, qsizetype(y) * rowBytes + x / 8) & (0x80 >> (x % 8)))
                        image.setPixel(left + x, top + y, qRgb(0, 0, 0));
                }
            }
            continue;
        }
        if (!item.band.isNull()) {
            const int perColumn = item.height / 8;
            for (int column = 0; column < item.width; ++column) {
                for (int bit = 0; bit < item.height; ++bit) {
                    // Bytes run down each column: with 3 bytes a column, bit 10 of column 2 is in
                    // byte 7, mask 0x20.
                    const int byte = at(item.band, qsizetype(column) * perColumn + bit / 8);
                    if (byte & (0x80 >> (bit % 8)))
                        image.setPixel(left + column, top + bit, qRgb(0, 0, 0));
                }
            }
            continue;
        }
        font.setBold(item.bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.save();
        painter.translate(left, top);
        painter.scale(item.scaleX, item.scaleY);
        // The glyph is laid out in an unscaled cell and the painter enlarges it, so the
        // translation has to come before the scaling.
        painter.drawText(QRect(0, 0, 12, 24), Qt::AlignCenter, QString(item.glyph));
        painter.restore();
    }
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    for (int cut : roll.cuts)
        painter.drawLine(0, margin + cut + 6, image.width(), margin + cut + 6);
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    // Both edge lines lie just outside the printable dots, so they cover nothing printed.
    painter.drawLine(margin - 1, 0, margin - 1, image.height());
    painter.drawLine(margin + printableDots, 0, margin + printableDots, image.height());
    return image;
}
