/*
 * Holds the shop types to a table written out by hand, then checks how a type is picked from an
 * id, from an account's type and category, and from the stored preference. The plain tests read
 * only the static table and mappings. The ShopStore tests go through the Prefs, Shop and I18n
 * singletons, so their fixture reopens and reloads these for each test. A choice travels from
 * applyAccountDefault() through the mapping into Prefs, and a currentChanged signal tells of it.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "i18n.h"
#include "prefs.h"
#include "shop_type.h"
#include "support/temp_dir.h"

namespace {

// One row of the shop-type table, written as the table reads:
// tables, kitchen, sizes, weighed, expiry, serials, appointments, delivery, tips.
struct Row {
    const char *id;
    const char *label;
    const char *flags;
    const char *customer;
    const char *sale;
    bool cash;
};

// The order counts, since the test compares this list with ShopType::all() index by index. A type
// added, removed or moved there needs the same change here.
const Row kRows[] = {
    {"retail", "Retail shop", "---------", "Customer", "Sale", true},
    {"grocery", "Grocery / Supermarket", "---yy--y-", "Customer", "Sale", true},
    {"fresh", "Vegetables / Fish / Meat", "---y---y-", "Customer", "Sale", true},
    {"pharmacy", "Pharmacy", "----y----", "Patient", "Sale", false},
    {"bakery", "Bakery", "---y---y-", "Customer", "Sale", true},
    {"restaurant", "Restaurant", "yy-----yy", "Guest", "Order", true},
    {"cafe", "Cafe / Tea shop", "yy------y", "Guest", "Order", true},
    {"bar", "Bar / Pub", "yy------y", "Guest", "Bill", true},
    {"hotel", "Hotel / Guest house", "yy------y", "Guest", "Bill", true},
    {"clothing", "Clothing / Boutique", "--y------", "Customer", "Sale", true},
    {"footwear", "Footwear", "--y------", "Customer", "Sale", true},
    {"jewellery", "Jewellery", "---y-y---", "Customer", "Sale", false},
    {"hardware", "Hardware store", "---y---y-", "Customer", "Sale", true},
    {"electronics", "Electronics", "-----y-y-", "Customer", "Sale", true},
    {"mobile", "Mobile phone shop", "-----y---", "Customer", "Sale", true},
    {"autoparts", "Auto parts", "-----y---", "Customer", "Sale", true},
    {"garage", "Service station / Garage", "-----yy--", "Customer", "Job", true},
    {"salon", "Salon / Spa", "------y-y", "Client", "Bill", true},
    {"clinic", "Clinic / Dental", "------y--", "Patient", "Bill", false},
    {"bookshop", "Bookshop / Stationery", "---------", "Customer", "Sale", true},
    {"furniture", "Furniture", "--y----y-", "Customer", "Sale", true},
    {"agri", "Agri / Fertiliser", "---yy--y-", "Customer", "Sale", true},
    {"solar", "Solar / Electrical", "-----yyy-", "Customer", "Job", true},
    {"laundry", "Laundry", "------yy-", "Customer", "Job", true},
    {"gym", "Gym / Fitness", "------y--", "Client", "Bill", true},
    {"printing", "Printing press", "------yy-", "Customer", "Job", true},
    {"wholesale", "Wholesale / Distribution", "---y---y-", "Customer", "Sale", false},
    {"other", "Other", "---------", "Customer", "Sale", true},
};

std::string flagsOf(const ShopType &s)
{
    std::string out;
    // This order must stay that of the letters in Row::flags. For grocery, weighed, expiry and
    // delivery are set, which gives "---yy--y-".
    for (bool f : {s.tables, s.kitchenTicket, s.sizes, s.weighed, s.expiry, s.serials, s.appointments,
                   s.delivery, s.tips})
        out += f ? 'y' : '-';
    return out;
}

class ShopStore : public TempDirTest {
protected:
    void SetUp() override
    {
        // Shop::load() takes the stored type from Prefs, so the preferences of this test must be
        // open first. Reloading also drops the type that an earlier test left in the singleton.
        Prefs::instance().open(pathOf("prefs.json"));
        Shop::instance().load();
        I18n::instance().load();
    }
};

} // namespace

TEST(ShopType, EveryRowOfTheTableInOrder)
{
    const auto &all = ShopType::all();
    // Stops the test on a mismatch, because the loop indexes kRows by the size of the other list
    // and would read past its end.
    ASSERT_EQ(all.size(), std::size(kRows));
    for (size_t i = 0; i < all.size(); ++i) {
        const Row &row = kRows[i];
        const ShopType &s = all[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(s.id, row.id);
        EXPECT_EQ(s.label, row.label);
        EXPECT_EQ(flagsOf(s), row.flags);
        EXPECT_EQ(s.customerWord, row.customer);
        EXPECT_EQ(s.saleWord, row.sale);
        EXPECT_EQ(s.cashRounding, row.cash);
        EXPECT_FALSE(s.icon.isEmpty());
        // Compares addresses, so byId() has to hand out the entry of the table itself and not a
        // copy. It also shows that no two rows share an id.
        EXPECT_EQ(&Shop::byId(s.id), &s);
    }
}

TEST(ShopType, UnknownIdsReadAsRetail)
{
    EXPECT_EQ(Shop::byId("spaceport").id, "retail");
    EXPECT_EQ(Shop::byId("").id, "retail");
    EXPECT_EQ(Shop::byId("Restaurant").id, "retail"); // case matters
}

TEST(ShopType, AccountMapping)
{
    // A specific type wins over the category: "solar" with "grocery" stays solar. Only "retail" is
    // refined by its category, and a category that is unknown, empty or in another case leaves it
    // at retail. A type the mapping does not accept gives nullopt, even "salon", which is a valid
    // shop id.
    const std::tuple<QString, QString, std::optional<QString>> cases[] = {
        {"restaurant", "", "restaurant"},
        {"solar", "grocery", "solar"},
        {"repair_shop", "", "electronics"},
        {"retail", "supermarket", "grocery"},
        {"retail", "grocery", "grocery"},
        {"retail", "boutique", "clothing"},
        {"retail", "stationery", "bookshop"},
        {"retail", "pharmacy", "pharmacy"},
        {"retail", "wholesale", "wholesale"},
        {"retail", "spaceship", "retail"},
        {"retail", QString(), "retail"},
        {"retail", "Grocery", "retail"},
        {"salon", "", std::nullopt},
        {QString(), QString(), std::nullopt},
        {"Restaurant", "", std::nullopt},
    };
    for (const auto &[type, category, expected] : cases)
        EXPECT_EQ(Shop::idForAccount(type, category), expected)
            << type.toStdString() << "/" << category.toStdString();
}

TEST_F(ShopStore, UnknownStoredIdStillCountsAsChosen)
{
    EXPECT_FALSE(Shop::instance().isChosen());
    // An id missing from the table: the shop runs as retail, but the stored value still counts as
    // a choice, so an account default would not replace it.
    Prefs::instance().setString("shop_type", "from-a-newer-version");
    Shop::instance().load();
    EXPECT_EQ(Shop::instance().current().id, "retail");
    EXPECT_TRUE(Shop::instance().isChosen());
}

TEST_F(ShopStore, AccountDefaultAppliesOnlyWhenNothingWasChosen)
{
    // The spy starts after SetUp, so the load there is not counted.
    QSignalSpy changed(&Shop::instance(), &Shop::currentChanged);

    // "salon" maps to nullopt, so nothing is stored or signalled and the choice stays open for the
    // next call.
    Shop::instance().applyAccountDefault("salon", "");
    EXPECT_EQ(Shop::instance().current().id, "retail");
    EXPECT_FALSE(Shop::instance().isChosen());
    EXPECT_EQ(changed.count(), 0);

    // "retail" with "supermarket" maps to grocery, which becomes current, is written to Prefs and
    // is signalled once.
    Shop::instance().applyAccountDefault("retail", "supermarket");
    EXPECT_EQ(Shop::instance().current().id, "grocery");
    EXPECT_EQ(Prefs::instance().getString("shop_type"), "grocery");
    EXPECT_EQ(changed.count(), 1);

    // Once stored, a later account never overrides the device's choice.
    Shop::instance().applyAccountDefault("restaurant", "");
    EXPECT_EQ(Shop::instance().current().id, "grocery");
}

TEST_F(ShopStore, SummaryListsTheFeaturesOrSimpleCounterSales)
{
    EXPECT_EQ(shopTypeSummary(Shop::byId("restaurant")), "Tables · Kitchen ticket · Delivery · Tip");
    EXPECT_EQ(shopTypeSummary(Shop::byId("grocery")), "Weight · Expiry · Delivery");
    // These rows have no flag set, so there is no feature to list and the fallback text is used.
    for (const char *id : {"retail", "bookshop", "other"})
        EXPECT_EQ(shopTypeSummary(Shop::byId(id)), "Simple counter sales") << id;

    // The texts are translated when asked for, so the same ShopType entry answers in the new
    // language without a reload.
    I18n::instance().set(Lang::ta);
    EXPECT_EQ(shopTypeSummary(Shop::byId("retail")), I18n::lookup("Simple counter sales", Lang::ta));
    EXPECT_EQ(Shop::byId("pharmacy").customerTerm(), I18n::lookup("Patient", Lang::ta));
    // The language is shared by the whole process, so it is put back for the tests that follow.
    I18n::instance().set(Lang::en);
}
