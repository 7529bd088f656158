/*
 * Supplies the fonts for PDF text and applies the common settings to a writer.
 */
#include "pdf_style.h"

namespace PdfStyle {

QFont font(double points, bool bold)
{
    // Order matters: the first installed family sets the look, and later ones fill in glyphs it
    // lacks.
    static const QStringList families = {
        QStringLiteral("Helvetica"),         QStringLiteral("Nimbus Sans"),     QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"),   QStringLiteral("Noto Sans"),       QStringLiteral("Noto Sans Sinhala"),
        QStringLiteral("Noto Sans Tamil"),   QStringLiteral("Nirmala UI"),      QStringLiteral("Iskoola Pota"),
        QStringLiteral("Latha"),
    };
    QFont f;
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void prepare(QPdfWriter &writer, const QString &title)
{
    // Must stay the constant that `pt` is derived from, or converted sizes come out wrong.
    writer.setResolution(kResolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Ilvara"));
}

} // namespace PdfStyle
