/*
 * Leads one product through up to three questions and ends by putting one line in the cart.
 * start() clears what the last entry left, then _afterVariant() and _afterWeight() each stop at a
 * step for the screen to answer or pass straight on, so a product that needs no answer reaches
 * _addToCart() within start(). The answers fill m_variantId, m_price, m_name and m_qty, which
 * _addToCart() reads. An answer counts only while m_step is its own step. An entry that ends goes
 * through _finish().
 */
#include "product_entry.h"

#include <cmath>

#include <QRegularExpression>

#include "app_config.h"
#include "cart.h"
#include "i18n.h"
#include "models/sale.h"
#include "notifier.h"
#include "services/receipt.h"
#include "shop_type.h"

namespace
{

// A number held as text does not count, so an id of "12" in quotes is not an integer here.
bool isInteger(const QVariant &value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
}

bool isNumber(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double;
}

// A variant's price in cents: the integer part of its "price", else the product's.
int64_t variantPrice(const QVariantMap &variant, int64_t productPrice)
{
    const QVariant price = variant.value(QStringLiteral("price"));
    // A missing price gives an invalid QVariant, which is no number either, so the product's price
    // stands in.
    if (!isNumber(price))
        return productPrice;
    if (isInteger(price))
        return price.toLongLong();
    // Cents are cut, not rounded: 199.9 gives 199. The bound keeps the cast inside int64_t, since
    // converting a larger double is undefined; NaN fails the comparison too and gives the
    // product's price.
    const double value = std::trunc(price.toDouble());
    return std::abs(value) < 9e18 ? int64_t(value) : productPrice;
}

// The "label", else the "name", in its text form; none when it has neither.
std::optional<QString> variantLabel(const QVariantMap &variant)
{
    for (const char *key : { "label", "name" }) {
        const QString name = QString::fromLatin1(key);
        // An empty "label" still counts as present, so "name" is not tried after it.
        if (variant.contains(name) && variant.value(name).isValid())
            return variant.value(name).toString();
    }
    return std::nullopt;
}

QString stockValueText(const QVariant &stock)
{
    if (isNumber(stock))
        return quantityText(stock.toDouble());
    return stock.toString();
}

} // namespace

ProductEntry::ProductEntry(Cart *cart, QObject *parent)
    : QObject(parent)
    , m_cart(cart)
{
}

// The rows keep the order of m_product.variants() and leave none out, because chooseVariant()
// takes the row number as an index into that same list.
QVariantList ProductEntry::variants() const
{
    QVariantList rows;
    if (m_step != ChooseVariant)
        return rows;
    // Counts from 1 for the title of a variant without a label: the second one becomes "#2".
    int position = 0;
    for (const QVariantMap &variant : m_product.variants()) {
        ++position;
        QString subtitle;
        bool enabled = true;
        const QVariant stock = variant.value(QStringLiteral("stock"));
        if (variant.contains(QStringLiteral("stock")) && stock.isValid()) {
            // Only a numeric stock can be out of stock. A text such as "few" stays enabled and is
            // shown as it is; a variant without a stock gets no subtitle.
            if (isNumber(stock) && stock.toDouble() <= 0) {
                subtitle = t(QStringLiteral("Out of stock"));
                enabled = false;
            } else {
                subtitle = t(QStringLiteral("{} in stock"), { stockValueText(stock) });
            }
        }
        rows.append(QVariantMap {
            { QStringLiteral("title"),
                variantLabel(variant).value_or(QLatin1Char('#') + QString::number(position)) },
            { QStringLiteral("subtitle"), subtitle },
            { QStringLiteral("price"), AppConfig::formatMoney(variantPrice(variant, m_product.priceCents)) },
            { QStringLiteral("enabled"), enabled },
        });
    }
    return rows;
}

QString ProductEntry::unit() const
{
    return m_product.unit && !m_product.unit->isEmpty() ? *m_product.unit : QStringLiteral("kg");
}

void ProductEntry::start(const Product &product)
{
    // The entry works on its own copy, and all fields are reset before the first step is set,
    // because _setStep() makes the screen read them. The quantity of 1 stays unless a weight is
    // submitted.
    m_product = product;
    m_price = product.priceCents;
    m_name = product.name;
    m_variantId.reset();
    m_qty = 1;
    m_weightText.clear();
    if (m_product.hasVariants())
        _setStep(ChooseVariant);
    else
        _afterVariant();
}

void ProductEntry::chooseVariant(int index)
{
    if (m_step != ChooseVariant)
        return;
    const std::vector<QVariantMap> variants = m_product.variants();
    if (index < 0 || index >= int(variants.size()))
        return;
    const QVariantMap &variant = variants[size_t(index)];
    const QVariant id = variant.value(QStringLiteral("id"));
    const QVariant price = variant.value(QStringLiteral("price"));
    // A missing id or price is allowed; only one that is present with the wrong type ends the
    // entry. The id must be an integer, while a price may also be a double.
    const bool badId = id.isValid() && !isInteger(id);
    const bool badPrice = price.isValid() && !isNumber(price);
    if (badId || badPrice) {
        Notifier::instance().notify(
            t(QStringLiteral("The options of {} in the catalogue cannot be read. Fetch products again."),
                { m_product.name }));
        _finish(false);
        return;
    }
    if (id.isValid())
        m_variantId = id.toLongLong();
    m_price = variantPrice(variant, m_product.priceCents);
    // "Tea" with the label "Large" becomes "Tea — Large". A variant without a label keeps the
    // plain product name, which later decides how _addToCart() adds it.
    if (const auto label = variantLabel(variant))
        m_name = m_product.name + QStringLiteral(" — ") + *label;
    _afterVariant();
}

void ProductEntry::_afterVariant()
{
    // The weight is asked only when the shop type sells by weight and the product's stock is
    // tracked.
    if (Shop::instance().current().weighed && m_product.trackStock)
        _setStep(AskWeight);
    else
        _afterWeight();
}

std::optional<double> ProductEntry::readWeight(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString ProductEntry::formatWeight(double weight)
{
    // The shortest text that reads back as the same double: 0.1 gives "0.1" and 2 gives "2.0". A
    // number written with an exponent gets no added decimal.
    QString text = QString::number(weight, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

void ProductEntry::setWeightText(const QString &text)
{
    // Setting the same text again emits nothing, so a field bound both ways does not keep
    // signalling.
    if (text == m_weightText)
        return;
    m_weightText = text;
    emit changed();
}

QString ProductEntry::amountLine() const
{
    // Text that is not a weight counts as 0, so the line can be shown while the cashier types. A
    // price of 333 cents at 0.5 is 166.5, rounded to 167; an amount too large for int64_t shows as
    // 0.
    const double weight = readWeight(m_weightText).value_or(0.0);
    const double amount = std::round(double(m_price) * weight);
    const int64_t cents = std::abs(amount) < 9e18 ? int64_t(amount) : 0;
    return AppConfig::formatMoney(m_price) + QStringLiteral(" × ") + ProductEntry::formatWeight(weight)
        + QStringLiteral("  =  ") + AppConfig::formatMoney(cents);
}

bool ProductEntry::weightReady() const
{
    // Nothing weighs nothing: a zero weight would only make an empty line.
    const auto weight = readWeight(m_weightText);
    return weight && *weight > 0;
}

void ProductEntry::submitWeight()
{
    if (m_step != AskWeight || !weightReady())
        return;
    // weightReady() has just read this same text, so the optional holds a value.
    m_qty = *readWeight(m_weightText);
    _afterWeight();
}

void ProductEntry::_afterWeight()
{
    if (Shop::instance().current().serials)
        _setStep(AskSerial);
    else
        _addToCart();
}

void ProductEntry::submitSerial(const QString &serial)
{
    if (m_step != AskSerial)
        return;
    const QString trimmed = serial.trimmed();
    // The serial becomes part of the line's name, as in "Phone [A12]". A blank one leaves the name
    // alone.
    if (!trimmed.isEmpty())
        m_name += QStringLiteral(" [") + trimmed + QLatin1Char(']');
    _addToCart();
}

void ProductEntry::cancel()
{
    if (m_step != Idle)
        _finish(false);
}

void ProductEntry::_addToCart()
{
    // The QPointer turns null when the cart is destroyed, and the entry then ends with nothing
    // added.
    if (!m_cart) {
        _finish(false);
        return;
    }
    const bool added = tellingFailures([this] {
        // An unchanged name lets the cart build the line from the product. A name with a variant
        // label or serial needs a line filled in here, so that the longer name reaches the cart.
        if (m_name == m_product.name) {
            m_cart->add(m_product, m_price, m_variantId, m_qty);
        } else {
            SaleItem line;
            line.productId = m_product.id;
            line.variantId = m_variantId;
            line.name = m_name;
            line.qty = m_qty;
            line.priceCents = m_price;
            line.discountCents = 0;
            line.taxRate = m_product.taxRate;
            m_cart->addLine(line);
        }
    });
    _finish(added);
}

void ProductEntry::_finish(bool added)
{
    // Idle is set before the signal, so a listener that starts the next product from finished()
    // finds the entry free, and its new step is not overwritten.
    _setStep(Idle);
    emit finished(added);
}

void ProductEntry::_setStep(Step step)
{
    // Emits even when the step stays the same: a product added at once goes from Idle to Idle, yet
    // its name and price are new.
    m_step = step;
    emit changed();
}
