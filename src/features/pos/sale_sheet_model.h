#pragma once

#include <optional>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/sale.h"

// One stored sale opened from the history: its lines and total, and its
// receipt again as a duplicate on paper, as a PDF, shared or by SMS. The
// actions have no busy state: each runs to its end on its own and tells the
// cashier what came of it.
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

public:
    explicit SaleSheetModel(QObject *parent = nullptr);

    QString reference() const;
    QString when() const;
    bool synced() const;
    QVariantList lines() const;
    QString totalText() const;
    bool hasPhone() const;

    // Reads the sale with its lines; false when there is no such sale.
    Q_INVOKABLE bool load(qint64 localId);
    Q_INVOKABLE void reprint();
    Q_INVOKABLE void pdf(bool share);
    Q_INVOKABLE void sms();

    // A quantity in its plain real-number form: a whole number keeps one decimal ("2.0").
    static QString quantityForm(double qty);

signals:
    void changed();

private:
    std::optional<Sale> m_sale;
};
