/*
 * Mirrors a cart as rows of ready display text. Each `Cart::changed` leads to `refresh`, which
 * composes all lines anew and lets `_replaceRows` compare them with the shown ones by equality.
 * `data` then only hands out stored strings, so a money or language setting changed meanwhile
 * appears at the next refresh.
 */
#include "cart_lines.h"

#include <functional>

#include "app_config.h"
#include "cart.h"
#include "i18n.h"
#include "money.h"
#include "services/receipt.h"

CartLines::CartLines(QObject *parent)
    : PositionalRows(parent)
{
}

void CartLines::setCart(Cart *cart)
{
    // Without this, a replaced cart would go on triggering refreshes.
    if (m_cart)
        disconnect(m_cart, nullptr, this, nullptr);
    m_cart = cart;
    if (cart)
        connect(cart, &Cart::changed, this, &CartLines::refresh);
    // Shows the new cart at once instead of at its next change; a null cart empties the list.
    refresh();
}

std::vector<CartLine> CartLines::_linesOfCart() const
{
    std::vector<CartLine> rows;
    if (!m_cart)
        return rows;
    for (const SaleItem &item : m_cart->items()) {
        QString subtitle
            = AppConfig::formatMoney(item.priceCents) + QLatin1Char(' ') + t(QStringLiteral("each"));
        // A discount of 50 cents adds a second part after the unit price; 0 adds nothing.
        if (item.discountCents >= 1)
            subtitle += QStringLiteral("  ·  -") + AppConfig::formatMoney(item.discountCents);
        rows.push_back({ item.name, subtitle, quantityText(item.qty), Money::format(item.lineCents()) });
    }
    return rows;
}

void CartLines::refresh()
{
    // The full list is compared, so an unchanged cart line stays equal by its four texts.
    if (_replaceRows(_linesOfCart(), std::equal_to<CartLine>()))
        emit countChanged();
}

QVariant CartLines::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range and child indexes before the row number is used to index the
    // vector.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CartLine &row = m_rows[size_t(index.row())];
    switch (role) {
    case NameRole:
        return row.name;
    case SubtitleRole:
        return row.subtitle;
    case QtyRole:
        return row.qty;
    case AmountRole:
        return row.amount;
    default:
        return {};
    }
}

QHash<int, QByteArray> CartLines::roleNames() const
{
    return { { NameRole, "name" }, { SubtitleRole, "subtitle" }, { QtyRole, "qty" },
        { AmountRole, "amount" } };
}
