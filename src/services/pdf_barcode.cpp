/*
 * Encodes a text with zint once, in the constructor, and keeps only the bars, measured in modules.
 * `draw` then maps modules to the target area, so one object can be painted at several sizes
 * without encoding again.
 */
#include "pdf_barcode.h"

#include <memory>

#include <QPainter>
#include <zint.h>

#include "i18n.h"
#include "user_error.h"

PdfBarcode::PdfBarcode(const QString &text)
{
    if (text.isEmpty())
        return;
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        throw UserError(t(QStringLiteral("Could not draw the barcode: out of memory.")));
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the caller prints the text in its own font
    symbol->whitespace_width = 0;

    const QByteArray data = text.toUtf8();
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                       int(data.size()));
    // Results below ZINT_ERROR are success or mere warnings, and both still give a usable symbol.
    if (result < ZINT_ERROR)
        ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (result >= ZINT_ERROR || !symbol->vector)
        throw UserError(t(QStringLiteral("The reference {} cannot be written as a barcode ({})."),
            { text, QString::fromUtf8(symbol->errtxt) }));

    // Converts zint's drawing units to modules. With a vector 200 wide for 100 modules the scale
    // is 2, so a rectangle at x 20 with width 4 is stored as x 10, width 2.
    const double scale = symbol->width > 0 ? double(symbol->vector->width) / symbol->width : 1.0;
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        m_bars.append({rect->x / scale, rect->width / scale});
    m_modules = symbol->vector->width / scale;
}

void PdfBarcode::draw(QPainter &painter, const QRectF &area) const
{
    if (m_bars.isEmpty() || m_modules <= 0)
        return;
    const double module = area.width() / m_modules;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const Bar &bar : m_bars)
        painter.drawRect(QRectF(area.left() + bar.x * module, area.top(), bar.width * module, area.height()));
    painter.restore();
}
