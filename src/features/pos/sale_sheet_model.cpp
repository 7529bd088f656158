/*
 * Keeps a copy of one stored sale and answers the sheet's properties from it; until load()
 * succeeds they are empty or false. A successful load also looks up the sale's last receipt print
 * in the print journal, then emits changed() once for everything. Printing goes through _print(),
 * which outlives the sheet if need be, and reads the journal again afterwards. The PDF and SMS
 * actions pass the sale to other functions and change nothing here.
 */
#include "sale_sheet_model.h"

#include <cmath>

#include <QLocale>
#include <QPointer>

#include "app_config.h"
#include "i18n.h"
#include "notifier.h"
#include "print_journal.h"
#include "receipt_actions.h"
#include "repo/sales_repo.h"

namespace
{

// The sheet may be closed by the time these end: what came of them is told
// all the same, and nothing of the sheet is touched.
QCoro::Task<> smsAndTell(Sale sale)
{
    // The sale is this coroutine's own parameter, so it stays valid across the wait whatever the
    // sheet does.
    const QString told = co_await smsReceipt(std::move(sale));
    Notifier::instance().notify(told);
}

} // namespace

SaleSheetModel::SaleSheetModel(QObject *parent)
    : QObject(parent)
{
}

QString SaleSheetModel::reference() const
{
    return m_sale ? m_sale->reference() : QString();
}

QString SaleSheetModel::when() const
{
    // The C locale and a fixed pattern keep the text the same whatever language the till is set
    // to.
    return m_sale ? QLocale::c().toString(m_sale->createdAt, QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

bool SaleSheetModel::synced() const
{
    return m_sale && m_sale->syncedAt.has_value();
}

QVariantList SaleSheetModel::lines() const
{
    QVariantList rows;
    if (!m_sale)
        return rows;
    for (const SaleItem &item : m_sale->items)
        rows.append(QVariantMap { { QStringLiteral("name"), item.name },
            { QStringLiteral("detail"),
                quantityForm(item.qty) + QStringLiteral(" × ") + AppConfig::formatMoney(item.priceCents) },
            { QStringLiteral("amount"), AppConfig::formatMoney(item.lineCents()) } });
    return rows;
}

QString SaleSheetModel::totalText() const
{
    return m_sale ? AppConfig::formatMoney(m_sale->totalCents) : QString();
}

bool SaleSheetModel::hasPhone() const
{
    return m_sale && hasCustomerPhone(*m_sale);
}

bool SaleSheetModel::load(qint64 localId)
{
    // A history row without a local id gives -1, which ends here before the store is asked.
    if (localId < 0)
        return false;
    // Read into a local first, so a failed read or an unknown id leaves the sale already shown in
    // place.
    std::optional<Sale> sale;
    if (!tellingFailures([&] { sale = SalesRepo::instance().withItems(localId); }) || !sale)
        return false;
    m_sale = std::move(sale);
    _readPrintProblem();
    emit changed();
    return true;
}

void SaleSheetModel::reprint()
{
    if (m_sale)
        m_printing.runAlongside([this] { return _print(QStringLiteral("DUPLICATE")); });
}

void SaleSheetModel::printAgain()
{
    if (!m_sale || !m_sale->localId)
        return;
    // Starts as true so that, if the journal can't be read, the copy is marked "DUPLICATE" rather
    // than passed off as a first print.
    bool reachedBefore = true;
    tellingFailures([&] {
        reachedBefore = PrintJournal::instance().anyDoneForSale(QStringLiteral("receipt"), *m_sale->localId);
    });
    const std::optional<QString> copyLabel
        = reachedBefore ? std::optional<QString>(QStringLiteral("DUPLICATE")) : std::nullopt;
    m_printing.runAlongside([this, copyLabel] { return _print(copyLabel); });
}

QCoro::Task<> SaleSheetModel::_print(std::optional<QString> copyLabel)
{
    // The sheet may be destroyed during the wait, so no member is touched afterwards until this
    // pointer has been checked. Both callers make sure m_sale is set before they start a print.
    QPointer<SaleSheetModel> self(this);
    const PrintResult result = co_await printSaleReceipt(*m_sale, copyLabel);
    // Told even when the sheet has closed meanwhile.
    QString told
        = result.outcome == PrintOutcome::Printed ? t(QStringLiteral("Sent to printer")) : result.reason;
    // The drawer's failure is added to the print's own result, so one notice can say that the
    // receipt printed and the drawer did not open.
    if (!result.drawerFailure.isEmpty())
        told += QLatin1Char(' ') + result.drawerFailure;
    Notifier::instance().notify(told);
    if (!self)
        co_return;
    _readPrintProblem();
    emit changed();
}

void SaleSheetModel::_readPrintProblem()
{
    // Cleared first, so a sale without a local id, a failed journal read or a last print that
    // worked all leave the text empty.
    m_printProblem.clear();
    if (!m_sale || !m_sale->localId)
        return;
    std::optional<PrintJobEntry> last;
    tellingFailures(
        [&] { last = PrintJournal::instance().lastForSale(QStringLiteral("receipt"), *m_sale->localId); });
    if (last && last->notPrinted())
        m_printProblem = t(QStringLiteral("The receipt did not print: {}"), { last->reason });
}

void SaleSheetModel::pdf(bool share)
{
    if (m_sale)
        saveReceiptPdf(*m_sale, share);
}

void SaleSheetModel::sms()
{
    if (m_sale)
        smsAndTell(*m_sale);
}

QString SaleSheetModel::quantityForm(double qty)
{
    // 2 gives "2.0" and 1.25 falls through to the shortest form, "1.25". Whole numbers from 1e15
    // up, and values that are not finite, also take the second path.
    if (std::isfinite(qty) && qty == std::trunc(qty) && std::fabs(qty) < 1e15)
        return QString::number(qty, 'f', 1);
    return QString::number(qty, 'f', QLocale::FloatingPointShortest);
}
