#pragma once

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/sale.h"
#include "print_outcome.h"
#include "screen_work.h"

class CheckoutModel;

// The completed sale: its amount, change and reference, and what can be done
// with its receipt (print, PDF, share, SMS). One action at a time; the sale is
// stored already, so nothing here can lose it.
class SaleDoneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where the sale comes from: the checkout that just stored it.
    Q_PROPERTY(CheckoutModel *checkout READ checkout WRITE setCheckout NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // "Change Rs. …", empty when there is none.
    Q_PROPERTY(QString changeText READ changeText NOTIFY changed)
    Q_PROPERTY(QString reference READ reference NOTIFY changed)
    Q_PROPERTY(bool pendingSync READ pendingSync NOTIFY changed)
    // The sentence under the amount: "Printed", or why the receipt did not print.
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // What came of the last print; the screen binds to this, not to the sentence.
    Q_PROPERTY(PrintOutcome::Value printState READ printState NOTIFY changed)
    Q_PROPERTY(bool printed READ printed NOTIFY changed)
    Q_PROPERTY(QString printLabel READ printLabel NOTIFY changed)
    Q_PROPERTY(QString pdfLabel READ pdfLabel NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit SaleDoneModel(QObject *parent = nullptr);

    CheckoutModel *checkout() const { return m_checkout; }
    void setCheckout(CheckoutModel *checkout);
    void setSale(const Sale &sale);

    QString totalText() const;
    QString changeText() const;
    QString reference() const;
    bool pendingSync() const;
    QString status() const;
    PrintOutcome::Value printState() const { return m_state; }
    bool printed() const { return m_state == PrintOutcome::Printed; }
    QString printLabel() const;
    QString pdfLabel() const;
    bool busy() const { return m_work.busy(); }

    Q_INVOKABLE void printReceipt();
    Q_INVOKABLE void savePdf(bool share = false);
    // The receipt by text message to the sale's customer.
    Q_INVOKABLE void sms();

signals:
    void changed();

private:
    [[nodiscard]] QCoro::Task<> _print();
    [[nodiscard]] QCoro::Task<> _sms();

    CheckoutModel *m_checkout = nullptr;
    std::optional<Sale> m_sale;
    PrintOutcome::Value m_state = PrintOutcome::None;
    QString m_reason;
    std::optional<QString> m_savedPath;
    ScreenWork m_work { this, &SaleDoneModel::changed };
};
