/*
 * Checks how the record types are built from server JSON and from database rows, and how they turn
 * back into rows or, for a sale, into the request body. No database is opened: rows are filled in
 * memory and handed to fromRow, so a failure points at the conversion itself. Round trips through
 * toRow and fromRow show that both sides agree on column names. Money is held in whole cents:
 * decimal text and decimal numbers are multiplied by 100, while integers are taken as cents
 * already.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "local_time.h"
#include "models/category.h"
#include "models/customer.h"
#include "models/product.h"
#include "models/sale.h"
#include "models/saved_document.h"

using Json = nlohmann::ordered_json;

TEST(ProductJson, ActiveFlagAndServiceItems)
{
    // The boolean true and the integer 1 mean active. The text "1" and the decimal 1.0 both read
    // as inactive, while an absent key leaves the product active.
    const std::pair<Json, bool> active[] = {
        {Json::object(), true},       {{{"is_active", true}}, true}, {{{"is_active", 1}}, true},
        {{{"is_active", 0}}, false},  {{{"is_active", false}}, false},
        {{{"is_active", "1"}}, false}, {{{"is_active", 1.0}}, false},
    };
    for (const auto &[json, expected] : active)
        EXPECT_EQ(Product::fromJson(json).isActive, expected) << json.dump();

    // Unlike is_active, the integer 1 does not count as true here, so a product sent with
    // is_service 1 keeps its stock tracked.
    EXPECT_FALSE(Product::fromJson({{"is_service", true}}).trackStock);
    EXPECT_TRUE(Product::fromJson({{"is_service", false}}).trackStock);
    EXPECT_TRUE(Product::fromJson({{"is_service", 1}}).trackStock);
    EXPECT_TRUE(Product::fromJson(Json::object()).trackStock);
}

TEST(ProductJson, ReadsEveryFieldInItsAcceptedForms)
{
    // The types are mixed on purpose: id, price and tax_rate arrive as text and sku as a number,
    // and each must still land in its field's own type.
    const Json json = Json::parse(R"({"id": "12", "name": "Dhal 1kg", "sku": 4411, "barcode": "4790001",
        "category_id": 3, "price": "385.50", "cost_price": 30000, "tax_rate": "8", "stock": 12,
        "unit": "kg", "image_url": "http://x/y.png", "variants": [{"id": 1, "label": "Red", "price": 500}, 7]})");
    const Product p = Product::fromJson(json);
    EXPECT_EQ(p.id, 12);
    EXPECT_EQ(p.name, "Dhal 1kg");
    EXPECT_EQ(p.sku, "4411");
    EXPECT_EQ(p.barcode, "4790001");
    EXPECT_EQ(p.categoryId, 3);
    // The text "385.50" becomes 38550 cents, whereas the integer 30000 for the cost is kept as it
    // is.
    EXPECT_EQ(p.priceCents, 38550);
    EXPECT_EQ(p.costCents, 30000);
    EXPECT_DOUBLE_EQ(p.taxRate, 8.0);
    EXPECT_DOUBLE_EQ(p.stock, 12.0);
    EXPECT_EQ(p.unit, "kg");
    EXPECT_EQ(p.imageUrl, "http://x/y.png");
    ASSERT_EQ(p.variants().size(), 1u); // the 7 is not an object
    EXPECT_EQ(p.variants()[0].value("label").toString(), "Red");
    EXPECT_EQ(p.variants()[0].value("price").toLongLong(), 500);

    // With both keys present, cost wins over cost_price, and the decimal 1.5 becomes 150 cents. In
    // the same way image wins over image_url.
    EXPECT_EQ(Product::fromJson({{"cost", 1.5}, {"cost_price", 999}}).costCents, 150);
    EXPECT_EQ(Product::fromJson({{"image", "a"}, {"image_url", "b"}}).imageUrl, "a");
    // A decimal id is not accepted even when it is whole, so 2.0 falls back to 0.
    EXPECT_EQ(Product::fromJson({{"id", 2.0}}).id, 0);
}

TEST(ProductJson, VariantsStoredOnlyForANonEmptyArray)
{
    // An empty array, an object and a piece of text all leave variantsJson unset, so no value
    // means there are no variants to store.
    EXPECT_EQ(Product::fromJson({{"variants", Json::array()}}).variantsJson, std::nullopt);
    EXPECT_EQ(Product::fromJson({{"variants", {{"a", 1}}}}).variantsJson, std::nullopt);
    EXPECT_EQ(Product::fromJson({{"variants", "[]"}}).variantsJson, std::nullopt);

    Product p;
    // The stored text is parsed when variants() is called, and bad text gives an empty list
    // instead of an exception. The last case is a valid array, but neither entry is an object, so
    // nothing remains.
    for (const char *text : {"", "not json", "{\"a\": 1}", "[1, 2]"}) {
        p.variantsJson = QString::fromLatin1(text);
        EXPECT_TRUE(p.variants().empty()) << text;
        EXPECT_FALSE(p.hasVariants());
    }
}

TEST(ProductRow, RoundTripsAndReadsLeniently)
{
    // Both flags end up false here, the opposite of their defaults, so a column lost on the way
    // through the row would show.
    Product p = Product::fromJson(Json::parse(R"({"id": 5, "name": "Soap", "price": 12000, "is_service": true,
        "is_active": 0, "tax_rate": 2.5, "stock": 1.25})"));
    const sql::Row row = p.toRow();
    // The list comparison covers the order of the columns as well as their names.
    EXPECT_EQ(row.columns(), QStringList({"id", "sku", "barcode", "name", "category_id", "price_cents", "cost_cents",
                                          "tax_rate", "stock", "track_stock", "unit", "image_url", "variants",
                                          "is_active", "updated_at"}));
    const Product back = Product::fromRow(row);
    EXPECT_EQ(back.id, 5);
    EXPECT_EQ(back.priceCents, 12000);
    EXPECT_FALSE(back.trackStock);
    EXPECT_FALSE(back.isActive);
    EXPECT_DOUBLE_EQ(back.stock, 1.25);

    // Columns missing from a row take defaults, which is why this product is active without an
    // is_active column.
    sql::Row sparse;
    sparse.set("id", 9);
    sparse.set("name", "Bun");
    sparse.set("tax_rate", 8); // an integer column value is accepted
    sparse.set("track_stock", 2);
    const Product b = Product::fromRow(sparse);
    EXPECT_DOUBLE_EQ(b.taxRate, 8.0);
    EXPECT_TRUE(b.isActive);
    EXPECT_FALSE(b.trackStock); // only exactly 1 means true

    // The name has no default: a row without it throws instead of giving a nameless product.
    sql::Row nameless;
    nameless.set("id", 1);
    EXPECT_THROW(Product::fromRow(nameless), std::logic_error);
}

TEST(CustomerJson, CreditAndDueFallbacks)
{
    // A null counts as absent, so due and outstanding are passed over and balance supplies the
    // 500. The phone number arrives as an integer and is kept as text.
    const Customer c = Customer::fromJson(Json::parse(R"({"id": 4, "name": "Nimal", "phone": 94771234567,
        "due": null, "outstanding": null, "balance": 500, "credit": "12.50"})"));
    EXPECT_EQ(c.dueCents, 500);
    EXPECT_EQ(c.creditCents, 1250);
    EXPECT_EQ(c.phone, "94771234567");
    EXPECT_EQ(Customer::fromJson({{"due", 100}, {"balance", 500}}).dueCents, 100);
    EXPECT_EQ(Customer::fromJson({{"store_credit", 7}, {"credit", 9}}).creditCents, 7);
    EXPECT_EQ(Customer::fromJson(Json::object()).dueCents, 0);
}

TEST(CategoryJson, Defaults)
{
    const Category c = Category::fromJson({{"id", 3}, {"name", "Drinks"}});
    EXPECT_EQ(c.sort, 0);
    EXPECT_EQ(Category::fromRow(c.toRow()).name, "Drinks");
}

TEST(SaleRecord, LineArithmeticRoundsHalvesAwayFromZero)
{
    // 2.5 x 333 is 832.5, which rounds up to 833. The discount of 33 leaves 800, and tax is taken
    // on that: 8% of 800 is 64.
    SaleItem item;
    item.qty = 2.5;
    item.priceCents = 333;
    EXPECT_EQ(item.lineCents(), 833);
    item.discountCents = 33;
    EXPECT_EQ(item.lineCents(), 800);
    item.taxRate = 8;
    EXPECT_EQ(item.taxCents(), 64);
}

TEST(SaleRecord, ReferenceAndServerBody)
{
    // Until there is an invoice number, the reference is OFF- and the first eight characters of
    // the uuid in upper case.
    Sale s;
    s.offlineUuid = "3f2a9c1e-0000-4000-8000-000000000000";
    EXPECT_EQ(s.reference(), "OFF-3F2A9C1E");
    s.invoiceNo = "INV-00042";
    EXPECT_EQ(s.reference(), "INV-00042");

    // The first line has no variant and the second no product. In the body a missing variant drops
    // its key, but a missing product is written as null.
    SaleItem a;
    a.productId = 7;
    a.qty = 2;
    a.priceCents = 250;
    SaleItem b;
    b.variantId = 3;
    b.qty = 1;
    b.priceCents = 100;
    b.discountCents = 10;
    s.items = {a, b};
    s.discountCents = 60;
    s.paidCents = 1000;
    s.customerId = 0; // zero counts as walk-in
    // Comparing the dumped text also fixes the key order and the 2.0 form of quantities. There is
    // no customer_id key for customer 0.
    EXPECT_EQ(s.toApi().dump(),
              R"({"offline_uuid":"3f2a9c1e-0000-4000-8000-000000000000","items":[)"
              R"({"product_id":7,"qty":2.0,"price":250,"discount":0},)"
              R"({"product_id":null,"variant_id":3,"qty":1.0,"price":100,"discount":10}],)"
              R"("discount":60,"method":"cash","received":1000})");
    s.customerId = 12;
    EXPECT_EQ(s.toApi()["customer_id"], 12);
}

TEST(SaleRecord, RowRoundTripWithMicrosecondsAndDefaults)
{
    sql::Row row;
    row.set("local_id", 3);
    row.set("offline_uuid", "u");
    row.set("created_at", "2025-03-01T14:05:09.120512");
    const Sale s = Sale::fromRow(row);
    EXPECT_EQ(s.method, "cash");
    EXPECT_EQ(s.status, "completed");
    EXPECT_EQ(s.totalCents, 0);
    // Times are kept to the millisecond: the last three digits of .120512 are cut off.
    EXPECT_EQ(LocalTime::toIso(s.createdAt), "2025-03-01T14:05:09.120");
    EXPECT_FALSE(s.syncedAt.has_value());

    const sql::Row out = s.toRow();
    EXPECT_EQ(out.columns().first(), "local_id");
    Sale fresh = s;
    // Without a local id the column is left out of the row altogether, not written as null.
    fresh.localId.reset();
    EXPECT_FALSE(fresh.toRow().has("local_id"));
    EXPECT_TRUE(fresh.toRow().isNull("synced_at"));

    // created_at has no default, so the row is refused instead of being given a made-up date.
    sql::Row undated;
    undated.set("offline_uuid", "u");
    EXPECT_THROW(Sale::fromRow(undated), std::logic_error);
}

TEST(SavedDocumentRecord, RowRoundTrip)
{
    SavedDocument d;
    d.kind = "receipt";
    d.title = "Receipt OFF-1";
    d.path = "/tmp/x.pdf";
    d.bytes = 1234;
    // The 6 milliseconds matter: the comparison below fails if the row stores whole seconds.
    d.createdAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6));
    EXPECT_FALSE(d.toRow().has("id"));
    const SavedDocument back = SavedDocument::fromRow(d.toRow());
    EXPECT_EQ(back.bytes, 1234);
    EXPECT_EQ(back.createdAt, d.createdAt);
    EXPECT_EQ(back.ref, std::nullopt);
}
