#include "product_tiles.h"

#include <algorithm>

#include "app_config.h"
#include "i18n.h"
#include "services/receipt.h"
#include "shop_type.h"

ProductTiles::ProductTiles(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ProductTiles::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

const Product *ProductTiles::at(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    return &m_products[size_t(row)];
}

QString ProductTiles::stockText(const Product &product)
{
    if (!product.trackStock)
        return QString();
    if (product.stock <= 0)
        return t(QStringLiteral("Out of stock"));
    return t(QStringLiteral("{} in stock"), { quantityText(product.stock) });
}

QVariant ProductTiles::data(const QModelIndex &index, int role) const
{
    const Product *product = at(index.row());
    if (!product || index.parent().isValid())
        return {};
    switch (role) {
    case NameRole:
        return product->name;
    case PriceRole: {
        QString price = AppConfig::formatMoney(product->priceCents);
        if (Shop::instance().current().weighed && product->unit && !product->unit->isEmpty())
            price += QStringLiteral(" / ") + *product->unit;
        return price;
    }
    case StockRole:
        return stockText(*product);
    case OutOfStockRole:
        return product->trackStock && product->stock <= 0;
    case OptionsRole: {
        const size_t variants = product->variants().size();
        return variants == 0 ? QString() : t(QStringLiteral("{} options"), { qulonglong(variants) });
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ProductTiles::roleNames() const
{
    return { { NameRole, "name" }, { PriceRole, "price" }, { StockRole, "stock" },
        { OutOfStockRole, "outOfStock" }, { OptionsRole, "options" } };
}

namespace
{

bool sameTile(const Product &a, const Product &b)
{
    return a.id == b.id && a.name == b.name && a.priceCents == b.priceCents && a.stock == b.stock
        && a.trackStock == b.trackStock && a.unit == b.unit && a.variantsJson == b.variantsJson;
}

} // namespace

void ProductTiles::show(std::vector<Product> products)
{
    const int before = count();
    // The rows both lists share by position: a changed one is redrawn in place.
    const int shared = std::min(before, int(products.size()));
    if (int(products.size()) < before) {
        beginRemoveRows({}, shared, before - 1);
        m_products.resize(size_t(shared));
        endRemoveRows();
    }
    int firstChanged = -1;
    int lastChanged = -1;
    for (int row = 0; row < shared; ++row) {
        if (!sameTile(m_products[size_t(row)], products[size_t(row)])) {
            if (firstChanged < 0)
                firstChanged = row;
            lastChanged = row;
        }
        m_products[size_t(row)] = std::move(products[size_t(row)]);
    }
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged), index(lastChanged));
    if (int(products.size()) > shared) {
        beginInsertRows({}, shared, int(products.size()) - 1);
        for (size_t row = size_t(shared); row < products.size(); ++row)
            m_products.push_back(std::move(products[row]));
        endInsertRows();
    }
    if (count() != before)
        emit countChanged();
}

void ProductTiles::retell()
{
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1));
}
