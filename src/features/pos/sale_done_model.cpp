/*
 * Keeps a copy of the completed sale, makes the screen's texts from it when they are read, and
 * runs the receipt actions. Until a sale is set, the texts about it are empty and the actions do
 * nothing. Printing and texting run through m_work and may still be waiting when the screen
 * closes, so each checks a QPointer to the model before using it again.
 */
#include "sale_done_model.h"

#include <QPointer>

#include "app_config.h"
#include "checkout_model.h"
#include "i18n.h"
#include "notifier.h"
#include "receipt_actions.h"

SaleDoneModel::SaleDoneModel(QObject *parent)
    : QObject(parent)
{
    // The texts are translated on reading, so a language change only needs the screen to read them
    // again.
    connect(&I18n::instance(), &I18n::currentChanged, this, &SaleDoneModel::changed);
}

void SaleDoneModel::setCheckout(CheckoutModel *checkout)
{
    m_checkout = checkout;
    // A checkout that has stored no sale leaves the present one in place.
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
    // Zero or negative change gives an empty text.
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

QString SaleDoneModel::status() const
{
    // Made when read, so "Printed" follows a change of language.
    return m_state == PrintOutcome::Printed ? t(QStringLiteral("Printed")) : m_reason;
}

QString SaleDoneModel::printLabel() const
{
    // Sent counts as reached here, although printed() is true for Printed alone.
    const bool reached = m_state == PrintOutcome::Printed || m_state == PrintOutcome::Sent;
    return t(reached ? QStringLiteral("Print again") : QStringLiteral("Print"));
}

QString SaleDoneModel::pdfLabel() const
{
    return t(m_savedPath ? QStringLiteral("Saved") : QStringLiteral("Save PDF"));
}

void SaleDoneModel::printReceipt()
{
    // _print() reads the sale without checking, so it must not start without one.
    if (m_sale)
        m_work.run([this] { return _print(); });
}

QCoro::Task<> SaleDoneModel::_print()
{
    QPointer<SaleDoneModel> self(this);
    // The last outcome is cleared first, so an old "Printed" does not stand while a new print
    // runs.
    m_state = PrintOutcome::None;
    m_reason.clear();
    emit changed();
    // The sale is stored whatever the printer does: its sentence becomes the status.
    const PrintResult result = co_await printSaleReceipt(*m_sale);
    // The drawer is said even when the screen has gone: the cashier must know to open it by hand.
    if (!result.drawerFailure.isEmpty())
        Notifier::instance().notify(result.drawerFailure);
    // The model may have been destroyed during the wait, and its members must not be touched then.
    if (!self)
        co_return;
    m_state = result.outcome;
    m_reason = result.reason;
}

void SaleDoneModel::savePdf(bool share)
{
    // Saving does not go through m_work, so it has to check for a running action itself.
    if (!m_sale || m_work.busy())
        return;
    // A failed save keeps the earlier path, so the label stays "Saved" if a save has already
    // worked.
    if (const std::optional<QString> path = saveReceiptPdf(*m_sale, share)) {
        m_savedPath = path;
        emit changed();
    }
}

void SaleDoneModel::sms()
{
    if (m_sale)
        m_work.run([this] { return _sms(); });
}

QCoro::Task<> SaleDoneModel::_sms()
{
    QPointer<SaleDoneModel> self(this);
    const QString told = co_await smsReceipt(*m_sale);
    // The sentence is dropped when the screen has gone, unlike the drawer notice in _print().
    if (self)
        Notifier::instance().notify(told);
}
