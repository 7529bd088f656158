/*
 * Turns a stream of ESC/POS bytes into readable lines that tests can compare. One loop walks the
 * bytes, recognises a command by its first bytes, writes its name and arguments, and moves on by
 * the command's full length. Text, positions and inline styles gather on one line until a line
 * feed, while commands such as alignment or the cut stand on a line of their own. Pictures are
 * reduced to their size and a count of black dots.
 */
#include "escpos_mnemonics.h"

#include <algorithm>

#include <QStringList>

namespace {

// Gives -1 past the end, which no real byte can be, so looking ahead for a command never reads
// outside the array.
int byteAt(const QByteArray &bytes, qsizetype at)
{
    return at < bytes.size() ? int(uchar(bytes[at])) : -1;
}

} // namespace

QString escposMnemonics(const QByteArray &bytes)
{
    QStringList lines;
    QStringList line;
    auto endLine = [&] {
        if (!line.isEmpty())
            lines.append(line.join(QLatin1Char(' ')));
        line.clear();
    };
    // Closes the line in progress first, so the output keeps the order of the bytes.
    auto own = [&](const QString &command) {
        endLine();
        lines.append(command);
    };

    qsizetype i = 0;
    while (i < bytes.size()) {
        const int b = byteAt(bytes, i);
        const int n1 = byteAt(bytes, i + 1);
        if (b == 0x0a) {
            line.append(QStringLiteral("LF"));
            endLine();
            ++i;
        } else if (b == 0x1b && n1 == '@') {
            own(QStringLiteral("ESC @"));
            i += 2;
        } else if (b == 0x1b && n1 == '2') {
            own(QStringLiteral("ESC 2"));
            i += 2;
        } else if (b == 0x1b && (n1 == 't' || n1 == 'a' || n1 == 'd' || n1 == '3')) {
            own(QStringLiteral("ESC %1 %2").arg(QChar(n1)).arg(byteAt(bytes, i + 2)));
            i += 3;
        } else if (b == 0x1b && n1 == 'E') {
            line.append(QStringLiteral("ESC E %1").arg(byteAt(bytes, i + 2)));
            i += 3;
        } else if (b == 0x1b && n1 == '$') {
            // The position is sent low byte first: 0x0f 0x01 is 15 + 256 = 271.
            line.append(QStringLiteral("ESC $ %1").arg(byteAt(bytes, i + 2) + 256 * byteAt(bytes, i + 3)));
            i += 4;
        } else if (b == 0x1b && n1 == 'p') {
            own(QStringLiteral("ESC p %1 %2 %3")
                    .arg(byteAt(bytes, i + 2))
                    .arg(byteAt(bytes, i + 3))
                    .arg(byteAt(bytes, i + 4)));
            i += 5;
        } else if (b == 0x1b && n1 == '*') {
            const int mode = byteAt(bytes, i + 2);
            const int width = byteAt(bytes, i + 3) + 256 * byteAt(bytes, i + 4);
            // Modes from 32 up have 24 dots a column, so three bytes; the others have 8 dots in
            // one byte. In mode 33 a width of 384 means 1152 bytes of data.
            const qsizetype size = qsizetype(width) * (mode >= 32 ? 3 : 1);
            int black = 0;
            for (qsizetype k = 0; k < size; ++k)
                black += qPopulationCount(quint8(byteAt(bytes, i + 5 + k)));
            line.append(QStringLiteral("ESC * %1 %2 black=%3").arg(mode).arg(width).arg(black));
            i += 5 + size;
        } else if (b == 0x1d && n1 == '!') {
            line.append(QStringLiteral("GS ! 0x%1").arg(byteAt(bytes, i + 2), 2, 16, QLatin1Char('0')));
            i += 3;
        } else if (b == 0x1d && n1 == 'v' && byteAt(bytes, i + 2) == '0') {
            const int rowBytes = byteAt(bytes, i + 4) + 256 * byteAt(bytes, i + 5);
            const int height = byteAt(bytes, i + 6) + 256 * byteAt(bytes, i + 7);
            const qsizetype size = qsizetype(rowBytes) * height;
            int black = 0;
            // The starting values lie outside the picture on both sides, so the first black dot
            // replaces both.
            int inkLeft = rowBytes * 8;
            int inkRight = -1;
            for (qsizetype k = 0; k < size; ++k) {
                const int byte = byteAt(bytes, i + 8 + k);
                black += qPopulationCount(quint8(byte));
                for (int bit = 0; bit < 8; ++bit) {
                    if (byte > 0 && (byte & (0x80 >> bit))) {
                        // The byte's place in its row gives eight columns, and the highest bit is
                        // the leftmost. With two bytes a row, 0x40 in the second byte is x = 8 + 1
                        // = 9.
                        const int x = int(k % rowBytes) * 8 + bit;
                        inkLeft = std::min(inkLeft, x);
                        inkRight = std::max(inkRight, x);
                    }
                }
            }
            own(QStringLiteral("GS v 0 %1x%2 black=%3 ink=%4-%5")
                    .arg(rowBytes * 8)
                    .arg(height)
                    .arg(black)
                    .arg(inkLeft)
                    .arg(inkRight));
            i += 8 + size;
        } else if (b == 0x1d && n1 == 'V') {
            own(QStringLiteral("GS V %1").arg(byteAt(bytes, i + 2)));
            i += 3;
        } else if (b >= 0x20 && b != 0x7f) {
            QString text;
            // Latin-1 codes equal the first 256 Unicode code points, so 0xe9 becomes é without a
            // conversion.
            while (i < bytes.size() && byteAt(bytes, i) >= 0x20 && byteAt(bytes, i) != 0x7f)
                text.append(QChar(byteAt(bytes, i++)));
            line.append(QLatin1Char('"') + text + QLatin1Char('"'));
        } else {
            // A byte that fits no case is shown in hex and skipped alone; reading goes on with the
            // next one.
            line.append(QStringLiteral("0x%1").arg(b, 2, 16, QLatin1Char('0')));
            ++i;
        }
    }
    // Keeps a last line that has no line feed.
    endLine();
    return lines.join(QLatin1Char('\n'));
}
