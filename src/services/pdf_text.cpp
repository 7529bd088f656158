/*
 * Breaks a text into lines in the constructor and records the height and widest line, so callers
 * can place it before `draw` paints the stored layout.
 */
#include "pdf_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

PdfText::PdfText(const QString &text, const QFont &font, double width, Qt::Alignment alignment,
                 QPaintDevice *device)
{
    QString lines = text;
    // QTextLayout breaks at line separators, not at line feeds. CRLF goes first, or its carriage
    // return would stay in the text.
    lines.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    lines.replace(u'\n', QChar::LineSeparator);

    m_layout = std::make_unique<QTextLayout>(lines, font, device);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);

    const double leading = QFontMetricsF(font, device).leading();
    double y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
        m_naturalWidth = std::max(m_naturalWidth, line.naturalTextWidth());
    }
    m_layout->endLayout();
    // Leading counts between lines only: three lines of 12 with leading 2 bring y to 42 and the
    // height to 40.
    m_height = y - (m_layout->lineCount() > 0 ? leading : 0);
}

// Defined here because the header only forward-declares QTextLayout, which unique_ptr must see
// complete to delete.
PdfText::~PdfText() = default;
PdfText::PdfText(PdfText &&) noexcept = default;
PdfText &PdfText::operator=(PdfText &&) noexcept = default;

void PdfText::draw(QPainter &painter, const QPointF &topLeft) const
{
    m_layout->draw(&painter, topLeft);
}
