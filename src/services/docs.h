#pragma once

#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "saved_file.h"

struct Sale;
struct Receipt;

// The document service: the receipt view model and the two PDF documents
// (the receipt on a till-roll page and the day-end report). Failures throw
// UserError with a sentence for the cashier.
class Docs {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    Docs();
    ~Docs();
    static Docs &instance();

    // The printable form of a stored sale with the shop's details (receipt.cpp).
    Receipt receiptFor(const Sale &sale, const std::optional<QString> &copyLabel = std::nullopt) const;

    // Lays out, saves and links the receipt PDF (documents.cpp).
    SavedFile receiptPdf(const Receipt &receipt);
    // A multi-page A4 table: the day-end report (documents.cpp).
    SavedFile tableReport(const QStringList &headers, const QList<QStringList> &rows, const QString &subtitle,
                          const QList<QPair<QString, QString>> &summary);
    // The same, laid out and written on a worker thread.
    QCoro::Task<SavedFile> tableReportOnWorker(QStringList headers, QList<QStringList> rows, QString subtitle,
        QList<QPair<QString, QString>> summary);

    static QString _fileStamp(const QDateTime &time = QDateTime::currentDateTime());

private:
    static QString _reportFileName();
    static QString _reportTitle(const QString &subtitle);
};
