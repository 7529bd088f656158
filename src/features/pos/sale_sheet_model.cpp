#include "sale_sheet_model.h"

#include <cmath>

#include <QLocale>

#include "app_config.h"
#include "i18n.h"
#include "notifier.h"
#include "receipt_actions.h"
#include "repo/sales_repo.h"

namespace
{

// The sheet may be closed by the time these end: what came of them is told
// all the same, and nothing of the sheet is touched.
QCoro::Task<> reprintAndTell(Sale sale)
{
    const std::optional<QString> failure
        = co_await printSaleReceipt(std::move(sale), QStringLiteral("DUPLICATE"));
    Notifier::instance().notify(failure.value_or(t(QStringLiteral("Sent to printer"))));
}

QCoro::Task<> smsAndTell(Sale sale)
{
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
    if (localId < 0)
        return false;
    std::optional<Sale> sale;
    if (!tellingFailures([&] { sale = SalesRepo::instance().withItems(localId); }) || !sale)
        return false;
    m_sale = std::move(sale);
    emit changed();
    return true;
}

void SaleSheetModel::reprint()
{
    if (m_sale)
        reprintAndTell(*m_sale);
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
    if (std::isfinite(qty) && qty == std::trunc(qty) && std::fabs(qty) < 1e15)
        return QString::number(qty, 'f', 1);
    return QString::number(qty, 'f', QLocale::FloatingPointShortest);
}
