#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "capability_profile.h"
#include "style.h"

class QImage;

namespace escpos {

enum class Paper { mm58, mm80 };

// Builds an ESC/POS byte stream for a till-roll printer. Text is sent as
// Latin-1; style commands are written only when the style changes. Every
// operation appends to `bytes()`.
class Generator {
public:
    static constexpr int columnGapDots = 5;

    Generator(Paper paper, const CapabilityProfile &profile);

    int printableDots() const;
    int charsPerLine(int widthMultiplier = 1) const;
    // How many characters fit in a column of `twelfths` of the line.
    int columnCapacity(int twelfths, int widthMultiplier = 1) const;

    // One line of text (the printer wraps a longer one), ended by a line feed.
    void text(const QString &text, const Style &style = {});
    // A row of columns whose widths add up to 12; a text too long for its
    // column continues on further rows inside that column.
    void row(const QList<Column> &columns);
    // A full-width line of "-".
    void rule();
    // Feeds `lines` lines (ESC d).
    void feed(int lines);
    // Writes `lines` bare line feeds.
    void emptyLines(int lines);
    // Five empty lines, then a full cut.
    void cut();
    // The picture, centred, as 24-dot column bands; a dot is black when its
    // grey level is below 128. A picture wider than the paper is scaled down.
    void image(const QImage &picture);
    // The picture as one raster block (GS v 0) from the left margin, at most
    // the paper's width; a dot is black when its grey level is below 128.
    void raster(const QImage &picture);
    // Bytes written as they are.
    void raw(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }

private:
    void _align(Align align);
    void _bold(bool on);
    void _size(int width, int height);
    void _position(int dots);
    QByteArray _encode(const QString &text) const;

    Paper m_paper;
    CapabilityProfile m_profile;
    QByteArray m_bytes;
    Style m_current; // what the printer is set to now
};

} // namespace escpos
