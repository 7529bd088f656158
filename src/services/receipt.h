#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "models/sale.h"

// The shop's details printed at the head and foot of a receipt, kept in the
// preference store. Nothing is cached: every load reads the store again.
struct ShopProfile {
    QString name;
    QString address;
    QString phone;
    QString taxId;
    QString footer;
    std::optional<QString> logoPath; // a picture file on this computer

    static ShopProfile load();
    // An absent logo path leaves a logo saved earlier in place.
    void save() const;
};

// One item line, already formatted (amounts without the currency symbol).
struct ReceiptLine {
    QString name;
    double qty = 0;
    QString unitPrice;
    QString lineTotal;
};

// One labelled amount under the items ("Subtotal", "TOTAL", "Cash", ...).
struct ReceiptTotal {
    QString label;
    QString amount;
};

// The printable form of a sale: the till roll and the PDF both draw their
// words and figures from here, never from the sale's amounts directly.
struct Receipt {
    ShopProfile shop;
    Sale sale;
    std::optional<QString> copyLabel; // e.g. "DUPLICATE" on a reprint

    QString when() const; // "yyyy-MM-dd HH:mm"
    QString reference() const;
    QList<ReceiptLine> lines() const;
    QList<ReceiptTotal> totals() const;
    bool pendingSync() const; // the server has not confirmed the sale yet
};

// The receipt of `sale` with the given profile (Docs::receiptFor loads the profile first).
Receipt makeReceipt(const ShopProfile &shop, const Sale &sale, const std::optional<QString> &copyLabel);

// How a payment method is named under the total.
QString paymentLabel(const QString &method);

// A quantity as printed: "2" for 2.0, otherwise the shortest decimal that reads back the same.
QString quantityText(double qty);
