/*
 * Turns a stored sale and the shop's details into the texts a receipt shows. A Receipt bundles the
 * profile, the sale and an optional copy label, and its methods derive lines and totals from the
 * sale on each call without keeping results. `Docs::receiptFor` loads the profile anew each time,
 * so a reprint of an old sale carries the shop's current details.
 */
#include "receipt.h"

#include <cmath>

#include <QLocale>

#include "app_config.h"
#include "docs.h"
#include "money.h"
#include "prefs.h"

ShopProfile ShopProfile::load()
{
    const Prefs &prefs = Prefs::instance();
    ShopProfile shop;
    shop.name = prefs.stringOr(QStringLiteral("shop_name"), AppConfig::businessName());
    shop.address = prefs.stringOr(QStringLiteral("shop_address"), QString());
    shop.phone = prefs.stringOr(QStringLiteral("shop_phone"), QString());
    shop.taxId = prefs.stringOr(QStringLiteral("shop_tax_id"), QString());
    shop.footer = prefs.stringOr(QStringLiteral("shop_footer"), QStringLiteral("Thank you — please come again"));
    shop.logoPath = prefs.getString(QStringLiteral("shop_logo_path"));
    return shop;
}

void ShopProfile::save() const
{
    Prefs &prefs = Prefs::instance();
    prefs.setString(QStringLiteral("shop_name"), name);
    prefs.setString(QStringLiteral("shop_address"), address);
    prefs.setString(QStringLiteral("shop_phone"), phone);
    prefs.setString(QStringLiteral("shop_tax_id"), taxId);
    prefs.setString(QStringLiteral("shop_footer"), footer);
    // An absent logo path leaves the stored one untouched; the other fields are overwritten even
    // when empty.
    if (logoPath)
        prefs.setString(QStringLiteral("shop_logo_path"), *logoPath);
}

QString Receipt::when() const
{
    return sale.createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString Receipt::reference() const
{
    return sale.reference();
}

QList<ReceiptLine> Receipt::lines() const
{
    QList<ReceiptLine> lines;
    lines.reserve(qsizetype(sale.items.size()));
    for (const SaleItem &item : sale.items)
        lines.append(
            { item.name, item.qty, Money::format(item.priceCents), Money::format(item.lineCents()) });
    return lines;
}

// Optional rows appear only when they carry an amount. A cash sale with subtotal 1000, discount
// 50, total 950, paid 1000 and change 50, without tax or rounding, gives Subtotal, Discount,
// TOTAL, Cash and Change, in that order.
QList<ReceiptTotal> Receipt::totals() const
{
    QList<ReceiptTotal> rows;
    rows.append({ QStringLiteral("Subtotal"), Money::format(sale.subtotalCents) });
    // The discount is stored as a positive amount, so the minus sign is added here.
    if (sale.discountCents > 0)
        rows.append({ QStringLiteral("Discount"), QLatin1Char('-') + Money::format(sale.discountCents) });
    if (sale.taxCents > 0)
        rows.append({ QStringLiteral("Tax"), Money::format(sale.taxCents) });
    // Rounding can go either way, so it is tested against zero rather than for being positive.
    if (sale.roundingCents != 0)
        rows.append({ QStringLiteral("Rounding"), Money::format(sale.roundingCents) });
    rows.append({ QStringLiteral("TOTAL"), Money::format(sale.totalCents) });
    rows.append({ paymentLabel(sale.method), Money::format(sale.paidCents) });
    if (sale.changeCents > 0)
        rows.append({ QStringLiteral("Change"), Money::format(sale.changeCents) });
    return rows;
}

bool Receipt::pendingSync() const
{
    return !sale.syncedAt.has_value();
}

Receipt makeReceipt(const ShopProfile &shop, const Sale &sale, const std::optional<QString> &copyLabel)
{
    return Receipt{shop, sale, copyLabel};
}

Receipt Docs::receiptFor(const Sale &sale, const std::optional<QString> &copyLabel) const
{
    return makeReceipt(ShopProfile::load(), sale, copyLabel);
}

// An unknown method still gets a neutral label, so the payment row is never left without one.
QString paymentLabel(const QString &method)
{
    if (method == QLatin1String("cash"))
        return QStringLiteral("Cash");
    if (method == QLatin1String("card"))
        return QStringLiteral("Card");
    if (method == QLatin1String("credit"))
        return QStringLiteral("On account");
    if (method == QLatin1String("qr"))
        return QStringLiteral("QR / wallet");
    return QStringLiteral("Paid");
}

// Whole quantities lose their decimals: 3.0 gives "3" and 2.5 gives "2.5". The 1e15 bound keeps
// the cast well inside qint64; larger, infinite and NaN values take the last line, where 'f'
// avoids exponent notation.
QString quantityText(double qty)
{
    if (std::isfinite(qty) && qty == std::trunc(qty) && std::fabs(qty) < 1e15)
        return QString::number(qint64(qty));
    return QString::number(qty, 'f', QLocale::FloatingPointShortest);
}
