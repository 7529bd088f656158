/*
 * Translates receipt content into ESC/POS commands, collected in m_bytes in the order of the
 * calls. Text is encoded to one byte per character, and style commands are written only when they
 * differ from m_current, which mirrors the printer's state. Columns are placed by dot position,
 * and pictures are reduced to black and white dots. The constructor's reset must stay at the
 * front, because the mirrored state starts from it.
 */
#include "generator.h"

#include <algorithm>
#include <vector>

#include <QImage>

#include "i18n.h"
#include "services/printer_exception.h"

namespace escpos {

namespace {

constexpr char ESC = 0x1b;
constexpr char GS = 0x1d;
constexpr char LF = 0x0a;

// The grey level of every dot, row by row; transparent parts count as paper.
std::vector<unsigned char> greyLevels(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    // Rows follow each other without padding, so the dot at x, y is at y * width + x; image and
    // raster both index it that way.
    std::vector<unsigned char> grey(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(line[x]);
            // Blends with white by opacity. Black at alpha 128 gives 255 * 127 / 255 = 127, which
            // prints under the callers' limit of 128; at alpha 127 it gives 128 and stays paper.
            grey[size_t(y) * size_t(width) + size_t(x)]
                = (unsigned char)((qGray(line[x]) * alpha + 255 * (255 - alpha)) / 255);
        }
    }
    return grey;
}

} // namespace

// The reset matters because _align, _bold and _size skip whatever m_current already holds: a
// printer left bold by an earlier job would otherwise stay bold.
Generator::Generator(Paper paper, const CapabilityProfile &profile)
    : m_paper(paper), m_profile(profile)
{
    // Reset to the plain style, then pick the code page whose upper half is Latin-1.
    m_bytes.append(ESC).append('@');
    m_bytes.append(ESC).append('t').append(char(m_profile.latin1CodePage));
}

int Generator::printableDots() const
{
    return m_paper == Paper::mm58 ? 384 : 576;
}

// With the 12-dot font this gives 384 / 12 = 32 characters on 58 mm paper and 576 / 12 = 48
// otherwise; double width halves both. The multiplier must not be 0.
int Generator::charsPerLine(int widthMultiplier) const
{
    return printableDots() / (m_profile.fontWidthDots * widthMultiplier);
}

int Generator::columnCapacity(int twelfths, int widthMultiplier) const
{
    const int dots = printableDots() * twelfths / 12 - columnGapDots;
    // At least 1, even for a column narrower than one character, because row steps through its
    // text by this amount and would never finish with 0.
    return std::max(1, dots / (m_profile.fontWidthDots * widthMultiplier));
}

void Generator::text(const QString &text, const Style &style)
{
    // Encoded before any command is written, so a text that cannot be printed throws and leaves
    // m_bytes unchanged.
    const QByteArray encoded = _encode(text);
    _align(style.align);
    _bold(style.bold);
    _size(style.width, style.height);
    m_bytes.append(encoded).append(LF);
}

// Works in two passes: the first checks the widths and splits every text, the second writes the
// lines. Both kinds of exception come from the first, so a failed row leaves nothing half written.
void Generator::row(const QList<Column> &columns)
{
    int total = 0;
    for (const Column &column : columns)
        total += column.width;
    if (total != 12)
        throw PrinterException(t(QStringLiteral("Total columns width must be equal to 12")));

    struct Cell {
        QList<QByteArray> pieces;
        int start = 0; // dots
        int width = 0; // dots available for text
        const Style *style = nullptr;
    };
    QList<Cell> cells;
    // Starts at 1, so a row whose columns are all empty still takes up one line.
    qsizetype rows = 1;
    int used = 0;
    for (const Column &column : columns) {
        Cell cell;
        const QByteArray encoded = _encode(column.text);
        const int capacity = columnCapacity(column.width, column.style.width);
        // Cuts by length and not at words: 23 characters at a capacity of 10 become pieces of 10,
        // 10 and 3. An empty text gives no piece.
        for (qsizetype at = 0; at < encoded.size(); at += capacity)
            cell.pieces.append(encoded.mid(at, capacity));
        // Taken from the running sum of twelfths, so rounding does not add up: after a column of
        // 6, the next starts at 576 * 6 / 12 = 288.
        cell.start = printableDots() * used / 12;
        cell.width = printableDots() * column.width / 12 - columnGapDots;
        cell.style = &column.style;
        used += column.width;
        rows = std::max(rows, cell.pieces.size());
        cells.append(cell);
    }

    // Cells are placed by absolute positions, so the printer's own alignment has to be off.
    _align(Align::left);
    for (qsizetype line = 0; line < rows; ++line) {
        for (const Cell &cell : cells) {
            if (line >= cell.pieces.size())
                continue;
            const QByteArray &piece = cell.pieces[line];
            const int textDots = int(piece.size()) * m_profile.fontWidthDots * cell.style->width;
            int x = cell.start;
            // With start 288, width 280 and five 12-dot characters (60 dots), right alignment
            // gives x = 508 and centring gives 398. The max keeps an overwide piece from starting
            // left of its cell.
            if (cell.style->align == Align::right)
                x += std::max(0, cell.width - textDots);
            else if (cell.style->align == Align::center)
                x += std::max(0, cell.width - textDots) / 2;
            _position(x);
            _bold(cell.style->bold);
            _size(cell.style->width, cell.style->height);
            m_bytes.append(piece);
        }
        m_bytes.append(LF);
    }
}

void Generator::rule()
{
    text(QString(charsPerLine(), QLatin1Char('-')));
}

void Generator::feed(int lines)
{
    m_bytes.append(ESC).append('d').append(char(std::clamp(lines, 0, 255)));
}

void Generator::emptyLines(int lines)
{
    m_bytes.append(QByteArray(std::max(0, lines), LF));
}

void Generator::cut()
{
    // The cutter sits beyond the print head, so the last lines must be fed past it first.
    emptyLines(5);
    m_bytes.append(GS).append('V').append('0');
}

void Generator::image(const QImage &picture)
{
    if (picture.isNull())
        return;
    QImage source = picture;
    // Pictures are only ever shrunk, with their proportions kept; narrower ones stay as they are.
    if (source.width() > printableDots())
        source = source.scaledToWidth(printableDots(), Qt::SmoothTransformation);

    const int width = source.width();
    const int height = source.height();
    const std::vector<unsigned char> grey = greyLevels(source);

    _align(Align::center);
    // Zero line spacing lets the 24-dot bands touch; with the usual spacing white stripes would
    // part them. ESC 2 at the end restores the default for later text.
    m_bytes.append(ESC).append('3').append(char(0));
    for (int top = 0; top < height; top += 24) {
        // Mode 33 takes 24 dots per column as three bytes, top to bottom, with the highest bit
        // uppermost.
        m_bytes.append(ESC).append('*').append(char(33));
        m_bytes.append(char(width & 0xff)).append(char(width >> 8));
        for (int x = 0; x < width; ++x) {
            for (int slice = 0; slice < 3; ++slice) {
                unsigned char bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int y = top + slice * 8 + bit;
                    // Rows below the picture count as paper: at height 30 the second band covers
                    // 24 to 47, and 30 to 47 stay blank.
                    if (y < height && grey[size_t(y) * size_t(width) + size_t(x)] < 128)
                        bits |= 0x80 >> bit;
                }
                m_bytes.append(char(bits));
            }
        }
        m_bytes.append(LF);
    }
    m_bytes.append(ESC).append('2');
}

void Generator::raster(const QImage &picture)
{
    if (picture.isNull())
        return;
    // Too wide a picture is cropped on the right, not scaled as in image, so the remaining dots
    // keep their exact size.
    const QImage source
        = picture.width() > printableDots() ? picture.copy(0, 0, printableDots(), picture.height()) : picture;
    const int width = source.width();
    const int height = source.height();
    // Rounded up to whole bytes: 100 dots need 13 bytes, and the last 4 bits stay white.
    const int rowBytes = (width + 7) / 8;
    const std::vector<unsigned char> grey = greyLevels(source);

    _align(Align::left);
    m_bytes.append(GS).append('v').append('0').append(char(0));
    m_bytes.append(char(rowBytes & 0xff)).append(char(rowBytes >> 8));
    m_bytes.append(char(height & 0xff)).append(char(height >> 8));
    for (int y = 0; y < height; ++y) {
        for (int byte = 0; byte < rowBytes; ++byte) {
            unsigned char bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byte * 8 + bit;
                if (x < width && grey[size_t(y) * size_t(width) + size_t(x)] < 128)
                    bits |= 0x80 >> bit;
            }
            m_bytes.append(char(bits));
        }
    }
}

// The bytes bypass m_current, so any style they change must be set back within them, or later
// style commands may be wrongly skipped.
void Generator::raw(const QByteArray &bytes)
{
    m_bytes.append(bytes);
}

void Generator::_align(Align align)
{
    if (align == m_current.align)
        return;
    m_current.align = align;
    m_bytes.append(ESC).append('a').append(char(align == Align::left ? 0 : align == Align::center ? 1 : 2));
}

void Generator::_bold(bool on)
{
    if (on == m_current.bold)
        return;
    m_current.bold = on;
    m_bytes.append(ESC).append('E').append(char(on ? 1 : 0));
}

void Generator::_size(int width, int height)
{
    width = std::clamp(width, 1, 8);
    height = std::clamp(height, 1, 8);
    if (width == m_current.width && height == m_current.height)
        return;
    m_current.width = width;
    m_current.height = height;
    // The width goes in the high half and the height in the low half, each less one: width 2 and
    // height 3 give 0x12.
    m_bytes.append(GS).append('!').append(char(((width - 1) << 4) | (height - 1)));
}

void Generator::_position(int dots)
{
    // Low byte first: 508 is 0x01FC and is sent as 0xFC, 0x01.
    m_bytes.append(ESC).append('$').append(char(dots & 0xff)).append(char(dots >> 8));
}

// One byte per character, which lets row count and cut by bytes. U+00E9 becomes 0xE9, while the
// euro sign, U+20AC, lies above 0xFF and throws.
QByteArray Generator::_encode(const QString &text) const
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit > 0xff)
            throw PrinterException(
                t(QStringLiteral("The text \"{}\" has characters the receipt printer cannot print."),
                    { text }));
        // Control characters would be taken as printer commands: print a space instead.
        if (unit < 0x20 || (unit >= 0x7f && unit < 0xa0))
            out.append(' ');
        else
            out.append(char(unit));
    }
    return out;
}

} // namespace escpos
