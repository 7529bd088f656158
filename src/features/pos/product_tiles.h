#pragma once

#include <vector>

#include <QtQml/qqmlregistration.h>

#include "models/product.h"
#include "positional_rows.h"

// The sell screen's product grid: each product with the texts its tile shows.
class ProductTiles : public PositionalRows<Product>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sell screen's model makes its product list.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PriceRole, StockRole, OutOfStockRole, OptionsRole };

    explicit ProductTiles(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const Product *at(int row) const;
    // Shows `products`; rows that stay the same are kept, so the grid only
    // redraws the tiles that changed.
    void show(std::vector<Product> products);
    // The texts depend on the language and the shop type: redraw them all.
    void retell();

    // "Out of stock", or the stock and "in stock"; empty for untracked products.
    static QString stockText(const Product &product);

signals:
    void countChanged();
};
