#include "docs.h"

#include "app_config.h"
#include "doc_store.h"
#include "money.h"
#include "receipt.h"
#include "receipt_pdf.h"
#include "repo/sales_repo.h"
#include "report_pdf.h"
#include "service_slot.h"

namespace
{
ServiceSlot<Docs> registered;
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
    if (sale.localId)
        SalesRepo::instance().attachPdf(*sale.localId, saved.publicPath.value_or(saved.path));
    return saved;
}

SavedFile Docs::tableReport(const QStringList &headers, const QList<QStringList> &rows, const QString &subtitle,
                            const QList<QPair<QString, QString>> &summary)
{
    const QString heading = QStringLiteral("Day end");
    const ReportPdf report{ShopProfile::load().name, heading, subtitle, headers, rows, summary};
    const QByteArray bytes = report.render();
    const QString fileName = QString(heading).replace(u' ', u'-') + u'-' + _fileStamp() + QStringLiteral(".pdf");
    return DocStore::instance().save(bytes, fileName, QStringLiteral("report"), heading + QStringLiteral(" · ") + subtitle);
}
