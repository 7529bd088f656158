#pragma once

// Reading our PDFs back with poppler's tools, the way a user's viewer would.

#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>

#include "documents_fixture.h"

// The text of the PDF (of one page when `page` is given), rows kept together.
inline QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")));
}

// One field of pdfinfo ("Pages", "Title", "Page size", ...).
inline QString pdfInfo(const QString &pdf, const QString &field)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

inline int pdfPages(const QString &pdf)
{
    return pdfInfo(pdf, QStringLiteral("Pages")).toInt();
}

// The page's size in points, as the file declares it.
inline QSizeF pdfPageSize(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"))
                       .match(pdfInfo(pdf, QStringLiteral("Page size")));
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

// The names of the fonts the PDF uses.
inline QString pdfFonts(const QString &pdf)
{
    return QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {pdf}));
}

// The first page drawn at `dpi` as a PNG file in `folder`.
inline QString pdfPicture(const QString &pdf, const QString &folder, int dpi)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), pdf, stem});
    return stem + QStringLiteral(".png");
}

// Where `needle` starts in `text` after `from`, or -1; for checking the order
// in which things appear.
inline qsizetype findAfter(const QString &text, const QString &needle, qsizetype from)
{
    return from < 0 ? -1 : text.indexOf(needle, from);
}
