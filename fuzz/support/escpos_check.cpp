/*
 * Walks the byte stream with one index: printable text and line feeds move it by one, and each
 * known command moves it by its full length. Lengths are checked before operands or picture data
 * are read, so the walk stays inside the buffer. The first broken rule aborts through fuzzCheck.
 */
#include "escpos_check.h"

#include "check.h"

namespace
{

constexpr unsigned char ESC = 0x1b;
constexpr unsigned char GS = 0x1d;
constexpr unsigned char LF = 0x0a;

} // namespace

void checkEscpos(const QByteArray &bytes, int printableDots)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    fuzzCheck(size >= 5, "the stream is empty");
    fuzzCheck(
        p[0] == ESC && p[1] == '@' && p[2] == ESC && p[3] == 't', "the stream does not start with a reset");
    // Ending exactly at the end of the stream is allowed: at + count may equal size.
    const auto need = [&](qsizetype at, qsizetype count) {
        fuzzCheck(at + count <= size, "a command is cut short at the end");
    };
    // Starts at 0 again, so the opening reset and ESC t are also walked as ordinary commands.
    qsizetype at = 0;
    while (at < size) {
        const unsigned char c = p[at];
        if (c == LF || (c >= 0x20 && c <= 0x7e)) {
            ++at;
            continue;
        }
        need(at, 2);
        const unsigned char op = p[at + 1];
        if (c == ESC && (op == '@' || op == '2')) {
            at += 2;
        } else if (c == ESC && (op == 't' || op == 'a' || op == 'E' || op == 'd' || op == '3')) {
            need(at, 3);
            at += 3;
        } else if (c == ESC && op == '$') {
            need(at, 4);
            // Operands are low byte first: 44 and 1 give 44 + 256 = 300. A column must lie
            // strictly below the paper width, while a picture's width may equal it.
            fuzzCheck(p[at + 2] + 256 * p[at + 3] < printableDots, "a column starts beyond the paper");
            at += 4;
        } else if (c == GS && op == '!') {
            need(at, 3);
            at += 3;
        } else if (c == GS && op == 'V') {
            need(at, 3);
            at += 3;
        } else if (c == ESC && op == '*') {
            need(at, 5);
            fuzzCheck(p[at + 2] == 33, "a picture band is not 24-dot");
            const qsizetype width = p[at + 3] + 256 * p[at + 4];
            fuzzCheck(width <= printableDots, "a picture band is wider than the paper");
            // Three bytes for each column of 24 dots: a width of 300 needs 900 bytes after the
            // five-byte header.
            need(at + 5, 3 * width);
            at += 5 + 3 * width;
        } else if (c == GS && op == 'v') {
            need(at, 8);
            fuzzCheck(p[at + 2] == '0' && p[at + 3] == 0, "a raster block has an unknown mode");
            const qsizetype rowBytes = p[at + 4] + 256 * p[at + 5];
            const qsizetype rows = p[at + 6] + 256 * p[at + 7];
            // Rows are whole bytes, so up to 7 padding dots are allowed. For 500 dots, 63 bytes
            // (504) pass and 64 (512) fail.
            fuzzCheck(rowBytes * 8 <= printableDots + 7, "a raster block is wider than the paper");
            need(at + 8, rowBytes * rows);
            at += 8 + rowBytes * rows;
        } else {
            fuzzCheck(false, "a byte outside printable ASCII that starts no command");
        }
    }
}
