/*
 * Keeps a fixed table of business kinds and remembers which one this device uses. ShopType::all()
 * builds the table once, and Shop points at one of its rows, found by id through byId(). load()
 * takes the id from Prefs, while set() changes the row and stores its id. An account can supply a
 * type through applyAccountDefault(), which translates the server's words with idForAccount() and
 * acts only while no id is stored. shopTypeSummary() puts a row's flags into words.
 */
#include "shop_type.h"

#include <QHash>
#include <QQmlEngine>

#include "i18n.h"
#include "notifier.h"
#include "prefs.h"
#include "service_slot.h"

namespace {

const QString kShopTypeKey = QStringLiteral("shop_type");

// The flags are read by position and without a length check, so each row must give exactly nine,
// in the order named below. For the restaurant, {1, 1, 0, 0, 0, 0, 0, 1, 1} turns on tables,
// kitchen ticket, delivery and tips. A new flag needs a place here and in each row of the table.
ShopType make(const char *id, const char *label, const char *icon, std::initializer_list<int> flags,
              const char *customer, const char *sale, bool cash)
{
    // flags: tables, kitchen, sizes, weighed, expiry, serials, appointments, delivery, tips
    auto it = flags.begin();
    ShopType s;
    s.id = QString::fromLatin1(id);
    s.label = QString::fromLatin1(label);
    s.icon = QString::fromLatin1(icon);
    s.tables = *it++;
    s.kitchenTicket = *it++;
    s.sizes = *it++;
    s.weighed = *it++;
    s.expiry = *it++;
    s.serials = *it++;
    s.appointments = *it++;
    s.delivery = *it++;
    s.tips = *it++;
    s.customerWord = QString::fromLatin1(customer);
    s.saleWord = QString::fromLatin1(sale);
    s.cashRounding = cash;
    return s;
}

} // namespace

// Built on the first call and constant afterwards, so a row's address stays valid and Shop can
// keep and compare pointers to rows. The first row is what byId() returns for an unknown id, so
// "retail" has to stay in front. Ids are stored in the preferences: renaming one would turn
// devices that stored it into retail shops.
const std::vector<ShopType> &ShopType::all()
{
    //                                                    tbl kit siz wgt exp ser app del tip
    static const std::vector<ShopType> types = {
        make("retail", "Retail shop", "storefront", {0, 0, 0, 0, 0, 0, 0, 0, 0}, "Customer", "Sale", true),
        make("grocery", "Grocery / Supermarket", "cart", {0, 0, 0, 1, 1, 0, 0, 1, 0}, "Customer", "Sale", true),
        make("fresh", "Vegetables / Fish / Meat", "leaf", {0, 0, 0, 1, 0, 0, 0, 1, 0}, "Customer", "Sale", true),
        make("pharmacy", "Pharmacy", "pharmacy", {0, 0, 0, 0, 1, 0, 0, 0, 0}, "Patient", "Sale", false),
        make("bakery", "Bakery", "bakery", {0, 0, 0, 1, 0, 0, 0, 1, 0}, "Customer", "Sale", true),
        make("restaurant", "Restaurant", "restaurant", {1, 1, 0, 0, 0, 0, 0, 1, 1}, "Guest", "Order", true),
        make("cafe", "Cafe / Tea shop", "cafe", {1, 1, 0, 0, 0, 0, 0, 0, 1}, "Guest", "Order", true),
        make("bar", "Bar / Pub", "bar", {1, 1, 0, 0, 0, 0, 0, 0, 1}, "Guest", "Bill", true),
        make("hotel", "Hotel / Guest house", "hotel", {1, 1, 0, 0, 0, 0, 0, 0, 1}, "Guest", "Bill", true),
        make("clothing", "Clothing / Boutique", "clothing", {0, 0, 1, 0, 0, 0, 0, 0, 0}, "Customer", "Sale", true),
        make("footwear", "Footwear", "footwear", {0, 0, 1, 0, 0, 0, 0, 0, 0}, "Customer", "Sale", true),
        make("jewellery", "Jewellery", "jewellery", {0, 0, 0, 1, 0, 1, 0, 0, 0}, "Customer", "Sale", false),
        make("hardware", "Hardware store", "hardware", {0, 0, 0, 1, 0, 0, 0, 1, 0}, "Customer", "Sale", true),
        make("electronics", "Electronics", "electronics", {0, 0, 0, 0, 0, 1, 0, 1, 0}, "Customer", "Sale", true),
        make("mobile", "Mobile phone shop", "mobile", {0, 0, 0, 0, 0, 1, 0, 0, 0}, "Customer", "Sale", true),
        make("autoparts", "Auto parts", "autoparts", {0, 0, 0, 0, 0, 1, 0, 0, 0}, "Customer", "Sale", true),
        make("garage", "Service station / Garage", "garage", {0, 0, 0, 0, 0, 1, 1, 0, 0}, "Customer", "Job", true),
        make("salon", "Salon / Spa", "salon", {0, 0, 0, 0, 0, 0, 1, 0, 1}, "Client", "Bill", true),
        make("clinic", "Clinic / Dental", "clinic", {0, 0, 0, 0, 0, 0, 1, 0, 0}, "Patient", "Bill", false),
        make("bookshop", "Bookshop / Stationery", "bookshop", {0, 0, 0, 0, 0, 0, 0, 0, 0}, "Customer", "Sale", true),
        make("furniture", "Furniture", "furniture", {0, 0, 1, 0, 0, 0, 0, 1, 0}, "Customer", "Sale", true),
        make("agri", "Agri / Fertiliser", "agri", {0, 0, 0, 1, 1, 0, 0, 1, 0}, "Customer", "Sale", true),
        make("solar", "Solar / Electrical", "solar", {0, 0, 0, 0, 0, 1, 1, 1, 0}, "Customer", "Job", true),
        make("laundry", "Laundry", "laundry", {0, 0, 0, 0, 0, 0, 1, 1, 0}, "Customer", "Job", true),
        make("gym", "Gym / Fitness", "gym", {0, 0, 0, 0, 0, 0, 1, 0, 0}, "Client", "Bill", true),
        make("printing", "Printing press", "printing", {0, 0, 0, 0, 0, 0, 1, 1, 0}, "Customer", "Job", true),
        make("wholesale", "Wholesale / Distribution", "wholesale", {0, 0, 0, 1, 0, 0, 0, 1, 0}, "Customer", "Sale", false),
        make("other", "Other", "other", {0, 0, 0, 0, 0, 0, 0, 0, 0}, "Customer", "Sale", true),
    };
    return types;
}

// The table keeps the source wording and the translation happens at each call, so the rows need no
// rebuilding when the language changes.
QString ShopType::name() const
{
    return t(label);
}

QString ShopType::customerTerm() const
{
    return t(customerWord);
}

namespace
{
ServiceSlot<Shop> registered;
} // namespace

// Starts on a real row, so that m_current is never null and current() can be used before load().
// Preferences are not read here.
Shop::Shop()
    : m_current(&byId(QStringLiteral("retail")))
{
    registered.set(this);
}

Shop::~Shop()
{
    registered.clear(this);
}

Shop &Shop::instance()
{
    return registered.get("Shop");
}

Shop *Shop::create(QQmlEngine *, QJSEngine *)
{
    // Keeps the QML engine from deleting an object that C++ owns.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

// Reads without storing: a device with no stored type shows retail, yet isChosen() stays false and
// an account may still supply the type. An unknown stored id also ends as retail, but counts as
// chosen.
void Shop::load()
{
    const ShopType &type = byId(Prefs::instance().stringOr(kShopTypeKey, QString()));
    if (m_current != &type) {
        m_current = &type;
        emit currentChanged();
    }
}

void Shop::set(const ShopType &type)
{
    // The argument may be a copy, for instance one that came through QML, so its id is looked up
    // again to get the table's own row. Pointing at the copy would dangle and would make the
    // address comparison below fail.
    const ShopType &stored = byId(type.id);
    if (m_current != &stored) {
        m_current = &stored;
        emit currentChanged();
    }
    // Stored even when the row did not change: picking retail on a new device emits no signal, but
    // must count as a choice from then on.
    Prefs::instance().setString(kShopTypeKey, stored.id);
}

bool Shop::isChosen() const
{
    return Prefs::instance().contains(kShopTypeKey);
}

// Holds copies of the rows in table order, so a position from indexOf() fits this list.
QVariantList Shop::types() const
{
    QVariantList list;
    for (const ShopType &type : ShopType::all())
        list << QVariant::fromValue(type);
    return list;
}

// An unknown id is no failure here: byId() turns it into retail, which is then set and stored.
void Shop::setById(const QString &id)
{
    tellingFailures([&] { set(byId(id)); });
}

// The 0 for an unknown id is the position of retail, the same row that byId() falls back to.
int Shop::indexOf(const QString &id)
{
    const auto &all = ShopType::all();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == id)
            return int(i);
    return 0;
}

const ShopType &Shop::byId(const QString &id)
{
    for (const ShopType &type : ShopType::all())
        if (type.id == id)
            return type;
    return ShopType::all().front();
}

// Translates the server's words into ids of the table. "repair_shop" gives "electronics" whatever
// the category; "retail" with "supermarket" gives "grocery"; a business type not named here gives
// nothing, which leaves the device as it is. Each id returned must exist in the table, or byId()
// would quietly make it retail.
std::optional<QString> Shop::idForAccount(const QString &businessType, const QString &retailCategory)
{
    if (businessType == QLatin1String("restaurant"))
        return QStringLiteral("restaurant");
    if (businessType == QLatin1String("solar"))
        return QStringLiteral("solar");
    if (businessType == QLatin1String("repair_shop"))
        return QStringLiteral("electronics");
    if (businessType != QLatin1String("retail"))
        return std::nullopt;

    // Several categories may share one type, as "boutique" and "clothing" do.
    static const QHash<QString, QString> byCategory = {
        {QStringLiteral("grocery"), QStringLiteral("grocery")},
        {QStringLiteral("supermarket"), QStringLiteral("grocery")},
        {QStringLiteral("pharmacy"), QStringLiteral("pharmacy")},
        {QStringLiteral("hardware"), QStringLiteral("hardware")},
        {QStringLiteral("clothing"), QStringLiteral("clothing")},
        {QStringLiteral("boutique"), QStringLiteral("clothing")},
        {QStringLiteral("footwear"), QStringLiteral("footwear")},
        {QStringLiteral("mobile"), QStringLiteral("mobile")},
        {QStringLiteral("electronics"), QStringLiteral("electronics")},
        {QStringLiteral("bakery"), QStringLiteral("bakery")},
        {QStringLiteral("jewellery"), QStringLiteral("jewellery")},
        {QStringLiteral("bookshop"), QStringLiteral("bookshop")},
        {QStringLiteral("stationery"), QStringLiteral("bookshop")},
        {QStringLiteral("furniture"), QStringLiteral("furniture")},
        {QStringLiteral("autoparts"), QStringLiteral("autoparts")},
        {QStringLiteral("agri"), QStringLiteral("agri")},
        {QStringLiteral("wholesale"), QStringLiteral("wholesale")},
    };
    // A retail account with an empty or unlisted category is still a known business, so it gets
    // the plain retail type instead of nothing.
    return byCategory.value(retailCategory, QStringLiteral("retail"));
}

void Shop::applyAccountDefault(const QString &businessType, const QString &retailCategory)
{
    if (isChosen())
        return; // the device's own choice always wins
    // set() stores the id, so isChosen() is true afterwards and later calls change nothing, even
    // if the account's type has changed by then.
    if (const auto id = idForAccount(businessType, retailCategory))
        set(byId(*id));
}

// Lists the flags that are on, in the order below: the cafe gives "Tables · Kitchen ticket · Tip"
// before translation. Cash rounding is not among them, so two types that differ in that alone read
// the same.
QString shopTypeSummary(const ShopType &type)
{
    const std::pair<bool, const char *> features[] = {
        {type.tables, "Tables"},
        {type.kitchenTicket, "Kitchen ticket"},
        {type.sizes, "Size"},
        {type.weighed, "Weight"},
        {type.expiry, "Expiry"},
        {type.serials, "Serial number"},
        {type.appointments, "Appointments"},
        {type.delivery, "Delivery"},
        {type.tips, "Tip"},
    };
    QStringList on;
    for (const auto &[flag, word] : features)
        if (flag)
            on << t(QString::fromLatin1(word));
    // Types without any flag, such as retail and bookshop, would otherwise get an empty line.
    if (on.isEmpty())
        return t(QStringLiteral("Simple counter sales"));
    return on.join(QStringLiteral(" · "));
}
