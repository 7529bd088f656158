#include "sale_done_model.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "app_config.h"
#include "checkout_model.h"
#include "i18n.h"
#include "notifier.h"
#include "services/doc_store.h"
#include "services/docs.h"
#include "services/receipt.h"
#include "services/sms.h"
#include "services/thermal_printer.h"
#include "user_error.h"

SaleDoneModel::SaleDoneModel(QObject *parent)
    : QObject(parent)
{
    connect(&I18n::instance(), &I18n::currentChanged, this, &SaleDoneModel::changed);
}

void SaleDoneModel::setCheckout(CheckoutModel *checkout)
{
    m_checkout = checkout;
    if (checkout && checkout->storedSale())
        setSale(*checkout->storedSale());
    emit changed();
}

void SaleDoneModel::setSale(const Sale &sale)
{
    m_sale = sale;
    emit changed();
}

QString SaleDoneModel::totalText() const
{
    return m_sale ? AppConfig::formatMoney(m_sale->totalCents) : QString();
}

QString SaleDoneModel::changeText() const
{
    if (!m_sale || m_sale->changeCents < 1)
        return QString();
    return t(QStringLiteral("Change")) + QLatin1Char(' ') + AppConfig::formatMoney(m_sale->changeCents);
}

QString SaleDoneModel::reference() const
{
    return m_sale ? m_sale->reference() : QString();
}

bool SaleDoneModel::pendingSync() const
{
    return m_sale && !m_sale->syncedAt;
}

bool SaleDoneModel::printed() const
{
    return m_status == t(QStringLiteral("Printed"));
}

QString SaleDoneModel::printLabel() const
{
    return t(printed() ? QStringLiteral("Print again") : QStringLiteral("Print"));
}

QString SaleDoneModel::pdfLabel() const
{
    return t(m_savedPath ? QStringLiteral("Saved") : QStringLiteral("Save PDF"));
}

void SaleDoneModel::printReceipt()
{
    if (m_sale && !m_busy)
        _print();
}

QCoro::Task<> SaleDoneModel::_print()
{
    QPointer<SaleDoneModel> self(this);
    _setBusy(true);
    m_status.reset();
    emit changed();
    QString outcome;
    try {
        co_await ThermalPrinter::instance().printReceipt(Docs::instance().receiptFor(*m_sale));
        outcome = t(QStringLiteral("Printed"));
    } catch (...) {
        // The sale is stored whatever the printer does: its sentence becomes the status.
        outcome = userMessage(std::current_exception());
    }
    if (!self)
        co_return;
    m_status = outcome;
    _setBusy(false);
}

void SaleDoneModel::savePdf(bool share)
{
    if (m_sale && !m_busy)
        _savePdf(share);
}

void SaleDoneModel::_savePdf(bool share)
{
    _setBusy(true);
    try {
        const SavedFile file = Docs::instance().receiptPdf(Docs::instance().receiptFor(*m_sale));
        const QString path = file.publicPath.value_or(file.path);
        m_savedPath = path;
        emit changed();
        if (share) {
            DocStore::instance().share(path, QString(), QStringLiteral("Receipt ") + m_sale->reference());
        } else {
            Notifier::instance().notify(t(
                QStringLiteral("Saved to {}"), { QDir::toNativeSeparators(QFileInfo(path).absolutePath()) }));
        }
    } catch (...) {
        Notifier::instance().notify(t(QStringLiteral("Could not save the PDF")) + QStringLiteral(": ")
            + userMessage(std::current_exception()));
    }
    _setBusy(false);
}

void SaleDoneModel::sms()
{
    if (!m_sale || m_busy)
        return;
    if (!m_sale->customerPhone || m_sale->customerPhone->trimmed().isEmpty()) {
        Notifier::instance().notify(t(QStringLiteral("This sale has no customer phone number.")));
        return;
    }
    _sms();
}

QCoro::Task<> SaleDoneModel::_sms()
{
    QPointer<SaleDoneModel> self(this);
    _setBusy(true);
    const Sale sale = *m_sale;
    Sms &sms = Sms::instance();
    QString told;
    try {
        const SmsResult result = co_await sms.send(
            sms.receiptSent(sale.reference(), sale.totalCents), *sale.customerPhone, sale.offlineUuid);
        told = result.detail.value_or(
            t(result.ok ? QStringLiteral("Message sent") : QStringLiteral("Message did not send")));
    } catch (...) {
        // Nothing may fail unheard, not even what the message service did not foresee.
        told = userMessage(std::current_exception());
    }
    if (!self)
        co_return;
    Notifier::instance().notify(told);
    _setBusy(false);
}

void SaleDoneModel::_setBusy(bool busy)
{
    m_busy = busy;
    emit changed();
}
