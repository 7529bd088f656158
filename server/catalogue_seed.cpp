/*
 * Fills a new database with fixed demo rows: categories, products with their variants, and
 * customers. The tables come first as plain data; seedIfEmpty then copies them under one lock and
 * in one transaction, and ends with a 'seeded' row in meta. Later calls look for that row, so an
 * edit to the tables here does not reach a database that already has it. The amount form of a row
 * leaves its stored cents alone and takes effect when Catalogue builds the JSON.
 */
#include "catalogue_seed.h"

#include "database.h"
#include "local_time.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Ids are fixed here and not given by the database, because products name their category by id.
struct SeedCategory {
    int64_t id;
    const char *name;
    // Catalogue::categories() orders by this and then by name: Services with 5 comes before Rice &
    // Grains with 10, although its id is 11.
    int64_t sort;
};

// Sorts are not in id order, so a till that lists by "sort" shows it.
constexpr SeedCategory kCategories[] = {
    {1, "Rice & Grains", 10},     {2, "Spices & Condiments", 20}, {3, "Tea & Beverages", 30},
    {4, "Dairy & Eggs", 40},      {5, "Bakery & Biscuits", 50},   {6, "Vegetables", 60},
    {7, "Fruits", 70},            {8, "Household", 80},           {9, "Personal Care", 90},
    {10, "Clothing", 100},        {11, "Services", 5},
};

// A variant has a price and stock of its own; its id is left to the database.
struct SeedVariant {
    const char *label;
    int64_t priceCents;
    double stock;
};

// The rows below fill these fields by position, so a new field in the middle shifts them all. The
// last two may be left off, but a row that sets variantLabelKey must give variants too.
struct SeedProduct {
    // The category id times 100 plus a running number: 1003 is the third product of category 10.
    // Ids must differ, since variants are matched to their product by this value.
    int64_t id;
    const char *name;
    const char *sku;
    const char *barcode; // nullptr: none
    int64_t categoryId;
    // Whole cents whatever amountForm says: 145000 is 1450.00.
    int64_t priceCents;
    int64_t costCents;
    // Either 0 or 18 in this table; Catalogue sends it on as a number, or as text for a "text"
    // row.
    double taxRate;
    // A real number because goods sold by the kg have part amounts, such as 55.5 for Mysore Dhal.
    // Where a product has variants, the table keeps this equal to the sum of their stocks: School
    // Shirt has 15 + 12 + 9 = 36. Nothing computes the sum, so change both together.
    double stock;
    bool isService;
    const char *unit; // nullptr: none
    // An inactive product is still stored and still sent to the till, marked as inactive. Rambutan
    // is the one such row.
    bool isActive;
    // Each category has rows in all three forms, so a till meets them side by side. A price of
    // 38000 goes out as 38000, 380.0 or "380.00".
    const char *amountForm; // "cents", "units" or "text"
    // The first variant repeats the product's own price, as Batik Shirt does with S at 350000.
    std::vector<SeedVariant> variants = {};
    // The JSON key that will hold the variant's label. Catalogue::products() tests for "name" and
    // writes "label" for anything else; Buffalo Curd is the row that uses "name".
    const char *variantLabelKey = "label";
};

// The list is built on the first call, not at program start, and lives until the program ends, so
// the returned reference stays valid.
const std::vector<SeedProduct> &products()
{
    static const std::vector<SeedProduct> list = {
        // Rice & Grains
        {101, "Samba Rice 5 kg", "RG-SAMBA-5", "4791010000011", 1, 145000, 130000, 0, 40, false, nullptr, true, "cents"},
        {102, "Keeri Samba Rice 5 kg", "RG-KEERI-5", "4791010000028", 1, 175000, 158000, 0, 25, false, nullptr, true, "units"},
        {103, "Red Raw Rice 5 kg", "RG-RED-5", "4791010000035", 1, 130000, 115000, 0, 30, false, nullptr, true, "text"},
        {104, "Mysore Dhal", "RG-DHAL-KG", "2000000001046", 1, 38000, 33000, 0, 55.5, false, "kg", true, "cents"},
        {105, "Green Gram", "RG-MUNG-KG", "2000000001053", 1, 72000, 64000, 0, 20.25, false, "kg", true, "units"},
        {106, "Kurakkan Flour 1 kg", "RG-KURAK-1", "4791010000066", 1, 45000, 39000, 0, 18, false, nullptr, true, "text"},
        {107, "Wheat Flour 1 kg", "RG-FLOUR-1", "4791010000073", 1, 26000, 23500, 0, 60, false, nullptr, true, "cents"},
        {108, "Soya Meat 90 g", "RG-SOYA-90", "4791010000080", 1, 15000, 12500, 0, 80, false, nullptr, true, "units"},
        // Spices & Condiments
        {201, "Chilli Powder 100 g", "SP-CHILLI-100", "4791020000017", 2, 26000, 21500, 0, 45, false, nullptr, true, "text"},
        {202, "Turmeric Powder 50 g", "SP-TURM-50", "4791020000024", 2, 18000, 14500, 0, 50, false, nullptr, true, "cents"},
        {203, "Roasted Curry Powder 100 g", "SP-CURRY-100", "4791020000031", 2, 29000, 24000, 0, 38, false, nullptr, true, "units"},
        {204, "Ceylon Cinnamon Sticks 50 g", "SP-CINN-50", "4791020000048", 2, 48000, 39000, 0, 22, false, nullptr, true, "text"},
        {205, "Goraka 100 g", "SP-GORAKA-100", "4791020000055", 2, 22000, 17000, 0, 30, false, nullptr, true, "cents"},
        {206, "Maldive Fish Chips 100 g", "SP-MALDIVE-100", "4791020000062", 2, 65000, 56000, 0, 15, false, nullptr, true, "units"},
        {207, "Coconut Oil 1 L", "SP-COCOIL-1", "4791020000079", 2, 89000, 80000, 0, 24, false, nullptr, true, "text"},
        {208, "Katta Sambol 200 g", "SP-KATTA-200", "4791020000086", 2, 39000, 30000, 0, 12, false, nullptr, true, "cents"},
        // Tea & Beverages
        {301, "Ceylon BOPF Tea 400 g", "TB-BOPF-400", "4791030000013", 3, 115000, 98000, 0, 35, false, nullptr, true, "units"},
        {302, "Green Tea 20 bags", "TB-GREEN-20", "4791030000020", 3, 52000, 43000, 0, 20, false, nullptr, true, "text"},
        {303, "Instant Coffee 50 g", "TB-COFFEE-50", "4791030000037", 3, 88000, 76000, 18, 16, false, nullptr, true, "cents"},
        {304, "Malted Milk Drink 400 g", "TB-MALT-400", "4791030000044", 3, 129000, 115000, 18, 14, false, nullptr, true, "units"},
        {305, "Ginger Beer 1.5 L", "TB-GBEER-15", "4791030000051", 3, 42000, 35000, 18, 36, false, nullptr, true, "text"},
        {306, "King Coconut (Thambili)", "TB-THAMBILI", nullptr, 3, 15000, 10000, 0, 40, false, "pcs", true, "cents"},
        {307, "Mineral Water 1.5 L", "TB-WATER-15", "4791030000075", 3, 13000, 9500, 18, 120, false, nullptr, true, "units"},
        // Dairy & Eggs
        {401, "Full Cream Milk Powder 400 g", "DE-MILKP-400", "4791040000019", 4, 126000, 115000, 0, 28, false, nullptr, true, "text"},
        {402, "Fresh Milk 1 L", "DE-MILK-1", "4791040000026", 4, 48000, 42000, 0, 18, false, nullptr, true, "cents"},
        {403, "Buffalo Curd (clay pot)", "DE-CURD", nullptr, 4, 38000, 30000, 0, 20, false, nullptr, true, "units",
         {{"Small pot 500 ml", 38000, 12}, {"Large pot 1 L", 65000, 8}}, "name"},
        {404, "Eggs", "DE-EGG", nullptr, 4, 5500, 4500, 0, 300, false, "pcs", true, "text"},
        {405, "Set Yoghurt 80 g", "DE-YOG-80", "4791040000057", 4, 9000, 7000, 0, 60, false, nullptr, true, "cents"},
        {406, "Butter 200 g", "DE-BUTTER-200", "4791040000064", 4, 115000, 100000, 0, 10, false, nullptr, true, "units"},
        // Bakery & Biscuits
        {501, "Sandwich Bread 450 g", "BB-BREAD-450", "4791050000015", 5, 19000, 16000, 0, 25, false, nullptr, true, "text"},
        {502, "Kimbula Bun", "BB-KIMBULA", nullptr, 5, 8000, 5500, 0, 40, false, "pcs", true, "cents"},
        {503, "Fish Bun", "BB-FISHBUN", nullptr, 5, 12000, 8500, 0, 30, false, "pcs", true, "units"},
        {504, "Marie Biscuits 80 g", "BB-MARIE-80", "4791050000046", 5, 11000, 9000, 0, 70, false, nullptr, true, "text"},
        {505, "Cream Crackers 190 g", "BB-CRACK-190", "4791050000053", 5, 26000, 22000, 0, 45, false, nullptr, true, "cents"},
        {506, "Lemon Puff 200 g", "BB-LPUFF-200", "4791050000060", 5, 31000, 27000, 0, 33, false, nullptr, true, "units"},
        {507, "Butter Cake", "BB-CAKE-KG", nullptr, 5, 140000, 95000, 0, 6.5, false, "kg", true, "text"},
        // Vegetables (weighed)
        {601, "Carrot", "VG-CARROT", "2000000006010", 6, 48000, 38000, 0, 32.5, false, "kg", true, "cents"},
        {602, "Beans", "VG-BEANS", "2000000006027", 6, 56000, 45000, 0, 18.75, false, "kg", true, "units"},
        {603, "Leeks", "VG-LEEKS", "2000000006034", 6, 42000, 33000, 0, 14, false, "kg", true, "text"},
        {604, "Potato", "VG-POTATO", "2000000006041", 6, 35000, 28000, 0, 60, false, "kg", true, "cents"},
        {605, "Big Onion", "VG-BONION", "2000000006058", 6, 30000, 24000, 0, 75, false, "kg", true, "units"},
        {606, "Red Onion", "VG-RONION", "2000000006065", 6, 52000, 43000, 0, 22.4, false, "kg", true, "text"},
        {607, "Green Chilli", "VG-GCHILLI", "2000000006072", 6, 90000, 70000, 0, 5.6, false, "kg", true, "cents"},
        {608, "Pumpkin", "VG-PUMPKIN", "2000000006089", 6, 18000, 12000, 0, 40, false, "kg", true, "units"},
        // Fruits
        {701, "Ambul Banana", "FR-AMBUL", "2000000007017", 7, 32000, 24000, 0, 28, false, "kg", true, "text"},
        {702, "Papaya", "FR-PAPAYA", "2000000007024", 7, 26000, 19000, 0, 20, false, "kg", true, "cents"},
        {703, "Pineapple", "FR-PINE", nullptr, 7, 45000, 34000, 0, 15, false, "pcs", true, "units"},
        {704, "Karthakolomban Mango", "FR-MANGO", "2000000007048", 7, 90000, 70000, 0, 12.3, false, "kg", true, "text"},
        {705, "Rambutan (out of season)", "FR-RAMBUTAN", "2000000007055", 7, 60000, 45000, 0, 0, false, "kg", false, "cents"},
        // Household
        {801, "Dish Wash Liquid 500 ml", "HH-DISH-500", "4791080000014", 8, 45000, 38000, 18, 26, false, nullptr, true, "units"},
        {802, "Laundry Soap Bar", "HH-SOAPBAR", "4791080000021", 8, 16000, 13000, 18, 90, false, nullptr, true, "text"},
        {803, "Washing Powder 1 kg", "HH-WASH-1", "4791080000038", 8, 89000, 76000, 18, 20, false, nullptr, true, "cents"},
        {804, "Mosquito Coils (10)", "HH-COILS-10", "4791080000045", 8, 24000, 19000, 18, 48, false, nullptr, true, "units"},
        {805, "Matches (10 boxes)", "HH-MATCH-10", "4791080000052", 8, 10000, 8000, 0, 100, false, nullptr, true, "text"},
        {806, "Ekel Broom", "HH-EKEL", nullptr, 8, 35000, 25000, 0, 14, false, nullptr, true, "cents"},
        // Personal Care
        {901, "Herbal Toothpaste 120 g", "PC-PASTE-120", "4791090000010", 9, 32000, 27000, 18, 40, false, nullptr, true, "units"},
        {902, "Sandalwood Soap 100 g", "PC-SOAP-100", "4791090000027", 9, 21000, 17000, 18, 64, false, nullptr, true, "text"},
        {903, "Coconut Hair Oil 200 ml", "PC-HAIROIL-200", "4791090000034", 9, 42000, 35000, 18, 25, false, nullptr, true, "cents"},
        // Clothing (sizes and colours)
        {1001, "Cotton Sarong", "CL-SARONG", "4791100000016", 10, 185000, 140000, 0, 16, false, nullptr, true, "units",
         {{"Blue check", 185000, 10}, {"Green check", 185000, 6}, {"Maroon", 210000, 0}}},
        {1002, "School Shirt", "CL-SCHOOL", "4791100000023", 10, 145000, 110000, 0, 36, false, nullptr, true, "cents",
         {{"Size 12", 145000, 15}, {"Size 14", 155000, 12}, {"Size 16", 165000, 9}}},
        {1003, "Batik Shirt", "CL-BATIK", "4791100000030", 10, 350000, 260000, 0, 17, false, nullptr, true, "text",
         {{"S", 350000, 4}, {"M", 350000, 6}, {"L", 350000, 5}, {"XL", 350000, 2}}},
        // Services (never stock-counted)
        {1101, "Photocopy (A4)", "SV-COPY", nullptr, 11, 1500, 500, 0, 0, true, nullptr, true, "cents"},
        {1102, "Home Delivery (within 5 km)", "SV-DELIVERY", nullptr, 11, 25000, 0, 0, 0, true, nullptr, true, "units"},
        {1103, "Coconut Scraping", "SV-SCRAPE", nullptr, 11, 3000, 0, 0, 0, true, nullptr, true, "text"},
    };
    return list;
}

struct SeedCustomer {
    int64_t id;
    const char *name;
    const char *phone;   // nullptr: none
    const char *email;   // nullptr: none
    const char *address; // nullptr: none
    int64_t creditCents;
    int64_t dueCents;
    // Also chooses the key names in customerJson: the 48050 owed by customer 2 goes out as
    // "outstanding" 480.5, while a "cents" row would send "due" 48050.
    const char *amountForm;
};

// Between them the rows cover a missing phone, email and address, a credit without a debt and a
// debt without a credit. No row has both amounts above 0.
constexpr SeedCustomer kCustomers[] = {
    {1, "Nimal Perera", "077 123 4567", nullptr, "12 Temple Road, Kandy", 0, 125000, "cents"},
    {2, "Kumari Jayasinghe", "+94 71 234 5678", "kumari.j@example.lk", nullptr, 0, 48050, "units"},
    {3, "Mohamed Rizwan", "0759876543", nullptr, "45 Main Street, Akurana", 0, 230000, "text"},
    {4, "Suresh Kumar", "0112345678", "suresh.k@example.lk", nullptr, 50000, 0, "cents"},
    {5, "Dilani Fernando", nullptr, nullptr, nullptr, 0, 0, "units"},
    {6, "Chaminda Silva", "0786543210", nullptr, "Peradeniya Road, Kandy", 0, 75000, "text"},
    {7, "Fathima Nazeer", "0723456789", nullptr, nullptr, 0, 0, "cents"},
};

} // namespace

// The test is the seeded row in meta, not whether the tables are empty: deleting all products does
// not bring the demo data back.
void CatalogueSeed::seedIfEmpty(Database &db)
{
    // Declared before the transaction and so released after it, which keeps a rollback under the
    // lock too.
    auto guard = db.lock();
    {
        auto seeded = db.query("SELECT value FROM meta WHERE key = 'seeded'");
        if (seeded.step())
            return;
    }
    // The rows and the seeded mark are committed together. If a statement throws, the destructor
    // rolls back, and the next call starts afresh instead of meeting half of the rows.
    Transaction transaction(db);
    for (const auto &category : kCategories)
        db.run("INSERT INTO categories (id, name, sort) VALUES (?, ?, ?)", category.id, category.name,
               category.sort);

    // Building a std::string from nullptr is undefined, so nullptr becomes an empty optional and
    // is stored as NULL. Catalogue then leaves that key out of the JSON.
    auto text = [](const char *value) {
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // Products follow the categories, and variants follow their product, so that a parent row
    // exists before a row that refers to it.
    for (const auto &product : products()) {
        // The two flags are cast to the integer type that Statement::bind takes and are stored as
        // 0 or 1.
        db.run("INSERT INTO products (id, name, sku, barcode, category_id, price_cents, cost_cents,"
               " tax_rate, stock, is_service, unit, is_active, amount_form)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               product.id, product.name, product.sku, text(product.barcode), product.categoryId,
               product.priceCents, product.costCents, product.taxRate, product.stock,
               int64_t(product.isService), text(product.unit), int64_t(product.isActive),
               product.amountForm);
        for (const auto &variant : product.variants)
            db.run("INSERT INTO product_variants (product_id, label, label_key, price_cents, stock)"
                   " VALUES (?, ?, ?, ?, ?)",
                   product.id, variant.label, product.variantLabelKey, variant.priceCents,
                   variant.stock);
    }

    // Taken once, so that the customers and the seeded mark carry the same time.
    const std::string now = LocalTime::now();
    for (const auto &customer : kCustomers)
        db.run("INSERT INTO customers (id, name, phone, email, address, credit_cents, due_cents,"
               " amount_form, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               customer.id, customer.name, text(customer.phone), text(customer.email),
               text(customer.address), customer.creditCents, customer.dueCents, customer.amountForm,
               now);

    // Later calls test only that this key exists; the time in it is not read here.
    db.run("INSERT INTO meta (key, value) VALUES ('seeded', ?)", now);
    transaction.commit();
}
