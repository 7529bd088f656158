/*
 * Exercises the local stores for products, categories, customers, saved documents and held bills.
 * Each test writes through a repository or straight into its table and reads back through the
 * query methods, which brings sort order, limits and filters under test along with the stored
 * values. Held bills are keyed by their label: holding, marking for the kitchen and releasing all
 * go by it, and the rules for a label already in use are checked step by step. Tests that depend
 * on exact times pin the shared Clock and must unpin it before they end.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data_fixture.h"
#include "held_orders.h"
#include "local_time.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/document_repo.h"

using Json = nlohmann::ordered_json;

// The products are chosen for the searches: one with sku and barcode, one with a percent sign in
// its name, one withdrawn, and one in lower case with an underscore.
class StoresTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        Product soap = product(1, "Sunlight Soap");
        soap.sku = "SKU-1";
        soap.barcode = "4790001";
        soap.categoryId = 2;
        Product tea = product(2, "Ceylon Tea 100% pure");
        tea.categoryId = 1;
        Product old = product(3, "Old Soap");
        old.isActive = false;
        old.barcode = "111";
        CatalogRepo::instance().replaceProducts({soap, tea, old, product(4, "soap_bar")});
    }
    // Keeps the order of the list, so comparing names also checks how the query sorts.
    static QStringList names(const std::vector<Product> &list)
    {
        QStringList out;
        for (const Product &p : list)
            out << p.name;
        return out;
    }
    CatalogRepo &catalog = CatalogRepo::instance();
};

TEST_F(StoresTest, ProductSearchUsesLikeOverNameSkuAndBarcode)
{
    // The withdrawn product is left out. Sorting is by name with capitals before small letters,
    // which puts soap_bar after Sunlight Soap.
    EXPECT_EQ(names(catalog.products()), QStringList({"Ceylon Tea 100% pure", "Sunlight Soap", "soap_bar"}));
    // Text made of blanks counts as no filter. In the next search the blanks around SOAP are
    // trimmed and case is ignored.
    EXPECT_EQ(names(catalog.products(std::nullopt, "   ")).size(), 3);
    EXPECT_EQ(names(catalog.products(std::nullopt, " SOAP ")), QStringList({"Sunlight Soap", "soap_bar"}));
    EXPECT_EQ(names(catalog.products(std::nullopt, "sku-1")), QStringList({"Sunlight Soap"}));
    EXPECT_EQ(names(catalog.products(std::nullopt, "47900")), QStringList({"Sunlight Soap"}));
    EXPECT_EQ(names(catalog.products(2)), QStringList({"Sunlight Soap"}));
    // Category and text must both match: category 1 holds the tea alone, so "soap" finds nothing
    // there.
    EXPECT_EQ(names(catalog.products(1, "soap")), QStringList());
    // "%" and "_" are wildcards, as typed
    EXPECT_EQ(names(catalog.products(std::nullopt, "p_b")), QStringList({"soap_bar"}));
    EXPECT_EQ(names(catalog.products(std::nullopt, "100%")).size(), 1);
    EXPECT_EQ(catalog.products(std::nullopt, "", 1).size(), 1u);
    // The count includes the withdrawn product, so it is one more than the list shows.
    EXPECT_EQ(catalog.productCount(), 4);
}

TEST_F(StoresTest, BarcodeFindsWithdrawnProductsAndSkus)
{
    // A scan still finds a withdrawn product, unlike a search, and the same call also matches a
    // sku.
    EXPECT_EQ(catalog.byBarcode("111")->name, "Old Soap");
    EXPECT_EQ(catalog.byBarcode("SKU-1")->id, 1);
    EXPECT_EQ(catalog.byBarcode("nope"), std::nullopt);
}

TEST_F(StoresTest, ReplacingOverwritesWholeAndDeletesNothing)
{
    Product changed = product(1, "Sunlight Soap 2");
    // The new record has the id of the old one and replaces it in full, including the fields it
    // leaves unset. Products not in the list stay, so an empty list changes nothing.
    catalog.replaceProducts({changed});
    catalog.replaceProducts({});
    EXPECT_EQ(catalog.productCount(), 4);
    const auto soap = catalog.byBarcode("4790001");
    EXPECT_EQ(soap, std::nullopt); // overwritten whole: the old barcode is gone
    EXPECT_EQ(names(catalog.products(std::nullopt, "Sunlight")), QStringList({"Sunlight Soap 2"}));

    // Categories sort by their sort number first and by name within it: Apples has 0, while Soap
    // and Tea share 1.
    catalog.replaceCategories({{2, "Soap", 1}, {1, "Tea", 1}, {3, "Apples", 0}});
    QStringList categories;
    for (const Category &c : catalog.categories())
        categories << c.name;
    EXPECT_EQ(categories, QStringList({"Apples", "Soap", "Tea"}));
}

TEST_F(StoresTest, CustomersSearchAndDues)
{
    std::vector<Customer> people;
    // Sixty customers are more than the search returns by default, which is 50. Every third one
    // owes money, i x 100 cents.
    for (int i = 0; i < 60; ++i) {
        Customer c;
        c.id = i + 1;
        // The number is padded to two digits so that order by name equals order by number.
        c.name = QStringLiteral("Customer %1").arg(i, 2, 10, QLatin1Char('0'));
        c.phone = QStringLiteral("0771%1").arg(i, 6, 10, QLatin1Char('0'));
        c.dueCents = i % 3 == 0 ? i * 100 : 0;
        people.push_back(c);
    }
    people[3].phone.reset(); // owes money but cannot be reached
    CustomerRepo::instance().replaceAll(people);

    EXPECT_EQ(CustomerRepo::instance().search("").size(), 50u);
    EXPECT_EQ(CustomerRepo::instance().search("").front().name, "Customer 00");
    // Ids start at 1, so the phone number ending in 42 belongs to id 43.
    EXPECT_EQ(CustomerRepo::instance().search("0771000042").front().id, 43);
    EXPECT_EQ(CustomerRepo::instance().search(" customer 5").size(), 10u);

    const auto dues = CustomerRepo::instance().withDues();
    // The multiples of 3 below 60 are twenty numbers; without 0 and 3, eighteen remain.
    ASSERT_EQ(dues.size(), 18u); // 0 owes nothing, 3 has no phone
    // The largest debt comes first: customer 57 owes 57 x 100.
    EXPECT_EQ(dues.front().dueCents, 5700);
    EXPECT_EQ(CustomerRepo::instance().withDues(2).size(), 2u);
}

TEST_F(StoresTest, DocumentsIndex)
{
    DocumentRepo &docs = DocumentRepo::instance();
    for (int i = 0; i < 3; ++i) {
        SavedDocument d;
        d.kind = i == 2 ? "report" : "receipt";
        d.title = QStringLiteral("Doc %1").arg(i);
        d.path = QStringLiteral("/tmp/%1.pdf").arg(i);
        // These times can fall within the same millisecond, so the newest-first order below must
        // also hold for equal times.
        d.createdAt = QDateTime::currentDateTime();
        docs.record(d);
    }
    EXPECT_EQ(docs.all().size(), 3u);
    const auto receipts = docs.all(QStringLiteral("receipt"), std::nullopt);
    ASSERT_EQ(receipts.size(), 2u);
    EXPECT_EQ(receipts.front().title, "Doc 1"); // newest first
    // The id is taken from the record read back from the store.
    docs.forget(*receipts.front().id);
    EXPECT_EQ(docs.all(QStringLiteral("receipt")).size(), 1u);
    EXPECT_EQ(docs.all(std::nullopt, 1).size(), 1u);
}

TEST_F(StoresTest, HoldingAgainKeepsOpeningTimeAndKitchenMark)
{
    HeldOrderRepo &held = HeldOrderRepo::instance();
    held.hold("4", QStringLiteral("Kumari"), {{"items", Json::array()}, {"table", "4"}}, 1200);
    held.markSentToKitchen("4");
    const HeldOrder first = held.all().front();
    ASSERT_TRUE(first.sentToKitchenAt.has_value());

    // The same bill held again at its own table.
    held.hold("4", std::nullopt, { { "items", Json::array({ { { "name", "Kottu" } } }) } }, 3400,
        QStringLiteral("4"));
    ASSERT_EQ(held.count(), 1);
    const HeldOrder second = held.all().front();
    // A bill held again from its own label counts as the same bill: the opening time and kitchen
    // mark stay, while the total and the cart are overwritten.
    EXPECT_EQ(second.createdAt, first.createdAt);
    EXPECT_EQ(second.sentToKitchenAt, first.sentToKitchenAt);
    EXPECT_EQ(second.totalCents, 3400);
    EXPECT_EQ(second.cart["items"][0]["name"], "Kottu");

    held.hold("Nimal", std::nullopt, Json::object(), 100);
    EXPECT_EQ(held.count(), 2);
    held.release("4");
    // Releasing or marking a label that is not held does nothing and raises no error.
    held.release("nobody");
    held.markSentToKitchen("nobody");
    EXPECT_EQ(held.count(), 1);
    // After a release the label starts afresh, so the earlier kitchen mark must not return.
    held.hold("4", std::nullopt, Json::object(), 0);
    // Bills come oldest first, so the new one is at the back. Greater or equal is used because
    // both may be opened within one millisecond.
    EXPECT_GE(held.all().back().createdAt, second.createdAt);
    EXPECT_FALSE(held.all().back().sentToKitchenAt.has_value());
}

TEST_F(StoresTest, AHeldBillIsNeverTakenOverUnaskedAndMovesWhole)
{
    // The destructor unpins the clock even when an ASSERT leaves the test early; otherwise the
    // pinned time would carry over into later tests.
    struct Unpin {
        ~Unpin() { Clock::unpin(); }
    } unpin;
    HeldOrderRepo &held = HeldOrderRepo::instance();
    Clock::pin(LocalTime::parse("2025-03-01T09:00:00.000"));
    held.hold("5", std::nullopt, { { "items", Json::array({ { { "name", "Kottu" } } }) } }, 1200);
    held.markSentToKitchen("5");
    // Ten minutes separate a kept opening time, 09:00, from a new one, 09:10, in the checks below.
    Clock::advance(std::chrono::minutes(10));

    // Another bill under 5, nothing said about the one there: refused, untouched.
    EXPECT_THROW(held.hold("5", std::nullopt, Json::object(), 99), HeldLabelTaken);
    // Naming the label a bill came from helps only if it is the label being written: a bill from 3
    // may not take over 5.
    EXPECT_THROW(held.hold("5", std::nullopt, Json::object(), 99, QStringLiteral("3")), HeldLabelTaken);
    EXPECT_EQ(held.find("5")->totalCents, 1200);

    // Added to: still the bill opened at nine and sent to the kitchen.
    held.hold("5", std::nullopt, Json::object(), 2000, std::nullopt, HeldOrderRepo::WhenTaken::Update);
    EXPECT_EQ(held.find("5")->createdAt, LocalTime::parse("2025-03-01T09:00:00.000"));
    EXPECT_TRUE(held.find("5")->sentToKitchenAt.has_value());
    EXPECT_EQ(held.find("5")->totalCents, 2000);

    // Replaced: a new bill from now on.
    held.hold("5", std::nullopt, Json::object(), 300, std::nullopt, HeldOrderRepo::WhenTaken::Replace);
    EXPECT_EQ(held.find("5")->createdAt, LocalTime::parse("2025-03-01T09:10:00.000"));
    EXPECT_FALSE(held.find("5")->sentToKitchenAt.has_value());

    // A bill opened from 5 and held at 7 leaves 5 free, in one step.
    held.hold("7", std::nullopt, Json::object(), 300, QStringLiteral("5"));
    ASSERT_EQ(held.count(), 1);
    EXPECT_EQ(held.all().front().label, "7");
    EXPECT_FALSE(held.find("5").has_value());
}

TEST_F(StoresTest, ADamagedPayloadOpensAsAnEmptyCart)
{
    // The rows are written with SQL because hold() takes a Json value and so could not store
    // broken text. The second payload is valid JSON, but an array and not an object.
    db().execute("INSERT INTO held_orders (label, payload, total_cents, created_at, updated_at) VALUES "
                 "('7', 'not json', 990, ?, ?), ('8', '[1,2]', 5, ?, ?)",
                 {"2025-01-01T10:00:00.000", "2025-01-01T10:00:00.000", "2025-01-01T11:00:00.000",
                  "2025-01-01T11:00:00.000"});
    const auto orders = HeldOrderRepo::instance().all();
    ASSERT_EQ(orders.size(), 2u);
    // The cart must be an empty object, so that lookups by key still work, and the bill keeps its
    // label, total and times.
    EXPECT_TRUE(orders[0].cart.is_object() && orders[0].cart.empty());
    EXPECT_EQ(orders[0].totalCents, 990);
    EXPECT_TRUE(orders[1].cart.empty());
    // Opened at 10:00 and asked at 11:30: 90 minutes, or 5,400,000 ms.
    EXPECT_EQ(orders[0].openForMs(LocalTime::parse("2025-01-01T11:30:00.000")), 90 * 60 * 1000);
}

// Held-bill ages and stored times come from the one clock, which a test sets.
TEST_F(StoresTest, TimesComeFromTheOneClock)
{
    struct Unpin {
        ~Unpin() { Clock::unpin(); }
    } unpin;
    const QDateTime nine = LocalTime::parse("2025-03-01T09:00:00.000");
    // Pinned before the hold, so the stored opening time is exactly nine o'clock.
    Clock::pin(nine);
    HeldOrderRepo::instance().hold("5", std::nullopt, Json::object(), 1200);
    Clock::advance(std::chrono::minutes(25));
    const auto orders = HeldOrderRepo::instance().all();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].createdAt, nine);
    // Without an argument the age is measured against the pinned clock, which makes it exactly
    // 1,500,000 ms.
    EXPECT_EQ(orders[0].openForMs(), 25 * 60 * 1000);
    EXPECT_EQ(LocalTime::nowIso(), "2025-03-01T09:25:00.000");
}
