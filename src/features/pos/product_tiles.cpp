/*
 * Gives the product grid its texts by role. They are made from the product, the language and the
 * shop type on each data() call and are not stored, so retell() only has to announce the rows as
 * changed. show() hands a new list to _replaceRows(), with sameTile() deciding which tiles are
 * redrawn.
 */
#include "product_tiles.h"

#include "app_config.h"
#include "i18n.h"
#include "services/receipt.h"
#include "shop_type.h"

ProductTiles::ProductTiles(QObject *parent)
    : PositionalRows(parent)
{
}

const Product *ProductTiles::at(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    // Points into m_rows, so it must not be kept across a show().
    return &m_rows[size_t(row)];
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
        // A weighed shop shows the price per unit, such as "… / kg"; a product without a unit
        // shows the price alone.
        if (Shop::instance().current().weighed && product->unit && !product->unit->isEmpty())
            price += QStringLiteral(" / ") + *product->unit;
        return price;
    }
    case StockRole:
        return stockText(*product);
    case OutOfStockRole:
        // The same test as in stockText(), so the flag and the text agree.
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

// Must compare each field that data() reads, or a tile keeps its old text after that field
// changes. Fields left out are still replaced in the row, without a redraw.
bool sameTile(const Product &a, const Product &b)
{
    return a.id == b.id && a.name == b.name && a.priceCents == b.priceCents && a.stock == b.stock
        && a.trackStock == b.trackStock && a.unit == b.unit && a.variantsJson == b.variantsJson;
}

} // namespace

void ProductTiles::show(std::vector<Product> products)
{
    if (_replaceRows(std::move(products), sameTile))
        emit countChanged();
}

void ProductTiles::retell()
{
    _redrawAll();
}
