#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A table report on A4 pages: on every page the shop name, the title and the
// subtitle at the top and "n / m" at the bottom; the table's header row is
// repeated on each page; an optional block of (label, value) rows closes it
// at the right margin.
struct ReportPdf {
    QString shopName;
    QString title;
    QString subtitle;
    QStringList headers;
    QList<QStringList> rows;
    QList<QPair<QString, QString>> summary;

    // The PDF's bytes. Throws UserError when the PDF cannot be written.
    QByteArray render() const;
};
