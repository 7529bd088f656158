/*
 * Turns a receipt or a day-end table into PDF bytes and hands them to DocStore, which picks the
 * final path, writes the file and records it. The report has a direct form and a coroutine form
 * that share the same file name and title helpers. In the coroutine, rendering and writing are two
 * worker steps, one after the other.
 */
#include "docs.h"

#include "app_config.h"
#include "doc_store.h"
#include "money.h"
#include "on_worker.h"
#include "receipt.h"
#include "receipt_pdf.h"
#include "repo/sales_repo.h"
#include "report_pdf.h"
#include "service_slot.h"

namespace
{
ServiceSlot<Docs> registered;
const QString kDayEnd = QStringLiteral("Day end");
const QString kReport = QStringLiteral("report");
} // namespace

Docs::Docs()
{
    registered.set(this);
}

Docs::~Docs()
{
    registered.clear(this);
}

Docs &Docs::instance()
{
    return registered.get("Docs");
}

QString Docs::_fileStamp(const QDateTime &time)
{
    // Year first, so names sort by time, and free of characters that DocStore::_safe would
    // replace: 14 March 2025, 09:05:07 gives "20250314-090507".
    return time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

SavedFile Docs::receiptPdf(const Receipt &receipt)
{
    const QByteArray bytes = ReceiptPdf(receipt).render();
    const Sale &sale = receipt.sale;
    const QString reference = receipt.reference();
    // The sale's own time names the file, so saving it again replaces it.
    const QString fileName = reference + u'-' + _fileStamp(sale.createdAt) + QStringLiteral(".pdf");
    const QString title = reference + QStringLiteral(" · ") + AppConfig::formatMoney(sale.totalCents);
    const SavedFile saved = DocStore::instance().save(bytes, fileName, QStringLiteral("receipt"), title, sale.offlineUuid);
    // A sale without a local id has no stored row to link, so its PDF is only saved. The link uses
    // the path that save returned, as that may carry a counter that fileName lacks.
    if (sale.localId)
        SalesRepo::instance().attachPdf(*sale.localId, saved.publicPath.value_or(saved.path));
    return saved;
}

SavedFile Docs::tableReport(const QStringList &headers, const QList<QStringList> &rows, const QString &subtitle,
                            const QList<QPair<QString, QString>> &summary)
{
    const ReportPdf report { ShopProfile::load().name, kDayEnd, subtitle, headers, rows, summary };
    return DocStore::instance().save(report.render(), _reportFileName(), kReport, _reportTitle(subtitle));
}

QCoro::Task<SavedFile> Docs::tableReportOnWorker(
    QStringList headers, QList<QStringList> rows, QString subtitle, QList<QPair<QString, QString>> summary)
{
    // The shop's name is loaded here, before any work moves to the worker. The subtitle is copied
    // while the others are moved, because the title below still needs it.
    ReportPdf report { ShopProfile::load().name, kDayEnd, subtitle, std::move(headers), std::move(rows),
        std::move(summary) };
    // (Tasks made before their co_await: GCC 12 destroys temporaries built inside one twice.)
    auto rendering = onWorker([report = std::move(report)] { return report.render(); });
    const QByteArray bytes = co_await rendering;
    // The file name is built after rendering, so its stamp is the time of saving.
    auto saving
        = DocStore::instance().saveOnWorker(bytes, _reportFileName(), kReport, _reportTitle(subtitle));
    co_return co_await saving;
}

QString Docs::_reportFileName()
{
    // replace changes the string it is called on, so it works on a copy of the shared constant.
    // The result looks like "Day-end-20250314-183005.pdf".
    return QString(kDayEnd).replace(u' ', u'-') + u'-' + _fileStamp() + QStringLiteral(".pdf");
}

QString Docs::_reportTitle(const QString &subtitle)
{
    return kDayEnd + QStringLiteral(" · ") + subtitle;
}
