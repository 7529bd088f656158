#pragma once

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/sale.h"
#include "screen_work.h"

// One stored sale opened from the history: its lines and total, and its
// receipt again as a duplicate on paper, as a PDF, shared or by SMS. The
// screen shows no busy state: each print runs to its end on its own, beside
// any other, and tells the cashier what came of it.
class SaleSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reference READ reference NOTIFY changed)
    // "2024-03-05 09:05"
    Q_PROPERTY(QString when READ when NOTIFY changed)
    Q_PROPERTY(bool synced READ synced NOTIFY changed)
    // Each line: name, detail ("2.0 × Rs. 1.50"), amount.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool hasPhone READ hasPhone NOTIFY changed)
    // "The receipt did not print: …" when the last print of this sale's receipt failed; empty otherwise.
    Q_PROPERTY(QString printProblem READ printProblem NOTIFY changed)

public:
    explicit SaleSheetModel(QObject *parent = nullptr);

    QString reference() const;
    QString when() const;
    bool synced() const;
    QVariantList lines() const;
    QString totalText() const;
    bool hasPhone() const;
    QString printProblem() const { return m_printProblem; }

    // Reads the sale with its lines; false when there is no such sale.
    Q_INVOKABLE bool load(qint64 localId);
    Q_INVOKABLE void reprint();
    // The receipt that did not print: marked "DUPLICATE" only when a copy
    // of it reached the printer before.
    Q_INVOKABLE void printAgain();
    Q_INVOKABLE void pdf(bool share);
    Q_INVOKABLE void sms();

    // A quantity in its plain real-number form: a whole number keeps one decimal ("2.0").
    static QString quantityForm(double qty);

signals:
    void changed();

private:
    [[nodiscard]] QCoro::Task<> _print(std::optional<QString> copyLabel);
    void _readPrintProblem();

    std::optional<Sale> m_sale;
    QString m_printProblem;
    ScreenWork m_printing { this };
};
