#pragma once

#include <vector>

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "positional_rows.h"

class Cart;

// One line of the bill as checkout shows it.
struct CartLine {
    QString name;
    QString subtitle;
    QString qty;
    QString amount;
    bool operator==(const CartLine &) const = default;
};

// The bill's lines as checkout shows them. A change to the cart redraws only
// the rows whose texts changed, so the line with the keyboard keeps it
// through "+" and "−".
class CartLines : public PositionalRows<CartLine>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Checkout's model makes the bill's lines.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // name "Milk 1L"; subtitle "Rs. 3.00 each  ·  -Rs. 5.00"; qty "2"; amount "1.00".
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, QtyRole, AmountRole };

    explicit CartLines(QObject *parent = nullptr);

    // Follows `cart` from now on (none: no lines).
    void setCart(Cart *cart);
    // The texts depend on the language and the shop type: read them again.
    void refresh();

    int count() const { return int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<CartLine> _linesOfCart() const;

    QPointer<Cart> m_cart;
};
