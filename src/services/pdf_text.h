#pragma once

#include <memory>

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;
class QPaintDevice;
class QTextLayout;

// A text laid out in a fixed width for one paint device: broken at word
// boundaries, a word too long for the width anywhere, line feeds kept.
// Lay it out once, read its height, then draw it.
class PdfText {
public:
    PdfText(const QString &text, const QFont &font, double width, Qt::Alignment alignment, QPaintDevice *device);
    ~PdfText();
    PdfText(PdfText &&) noexcept;
    PdfText &operator=(PdfText &&) noexcept;

    double height() const { return m_height; }
    // The width of the widest line.
    double naturalWidth() const { return m_naturalWidth; }
    void draw(QPainter &painter, const QPointF &topLeft) const;

private:
    std::unique_ptr<QTextLayout> m_layout;
    double m_height = 0;
    double m_naturalWidth = 0;
};
