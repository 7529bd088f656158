// Timed harness for the local store, each figure against its floor: the same
// rows written by bare sqlite3 prepared statements with the same pragmas.
//   build/bench/data_bench [folder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "cart.h"
#include "db.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "timed_runs.h"

#include "app/app_services.h"
#include "desktop_platform.h"

namespace {

using Steady = std::chrono::steady_clock;

// The clock is read when this is called, so whatever runs between the start and the call is
// counted. The result keeps fractions of a millisecond, which a save on a fast disk needs.
double msSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// A sale of products 1 to 5, the ones main stores before the first save. The total is summed from
// the lines and then copied to the subtotal and the paid amount, so no change is due. A fresh UUID
// makes each call a new sale and not a rewrite of an earlier one.
Sale fiveLineSale()
{
    Sale sale;
    sale.offlineUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (int i = 1; i <= 5; ++i) {
        SaleItem item;
        item.productId = i;
        item.name = QStringLiteral("Product %1").arg(i);
        item.qty = 1;
        item.priceCents = 1000 * i;
        sale.items.push_back(item);
        sale.totalCents += item.lineCents();
    }
    sale.subtotalCents = sale.totalCents;
    sale.paidCents = sale.totalCents;
    sale.createdAt = QDateTime::currentDateTime();
    return sale;
}

// A product that depends on its number alone, so both databases can be given the same rows. The
// number is padded to ten digits in the barcode: 42 gives 4790000000042. SKU, barcode and category
// have to stay set, because bareReplace dereferences them unchecked.
Product productNumber(int i)
{
    Product p;
    p.id = i;
    p.name = QStringLiteral("Product %1 %2").arg(i).arg(i % 7 == 0 ? "soap" : "tea");
    p.sku = QStringLiteral("SKU-%1").arg(i);
    p.barcode = QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'));
    p.categoryId = i % 12;
    p.priceCents = 100 + i;
    p.stock = 50;
    return p;
}

// The floor: bare prepared statements, bound by hand.
struct Bare {
    sqlite3 *db = nullptr;
    explicit Bare(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
    }
    ~Bare() { sqlite3_close(db); }
    // The length of -1 makes SQLite read the text up to its terminating zero. The statement
    // belongs to the caller and is tied to this connection.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        return s;
    }
};

// Writes what one sale costs at the least: its row, its lines, an outbox entry and the stock
// changes, in a single transaction and so a single commit. The statements are static, prepared on
// the first call against that call's connection, so later calls must pass the same Bare.
void bareSave(Bare &bare, const Sale &sale)
{
    static sqlite3_stmt *insSale = bare.prepare(
        "INSERT OR REPLACE INTO sales (offline_uuid, server_id, invoice_no, customer_id, customer_name, customer_phone, "
        "subtotal_cents, discount_cents, tax_cents, rounding_cents, total_cents, paid_cents, change_cents, method, "
        "status, cashier, note, created_at, synced_at, pdf_path) VALUES (?, NULL, NULL, NULL, NULL, NULL, ?, 0, 0, 0, "
        "?, ?, 0, 'cash', 'completed', NULL, NULL, ?, NULL, NULL)");
    static sqlite3_stmt *insItem = bare.prepare(
        "INSERT INTO sale_items (sale_local_id, product_id, variant_id, name, qty, price_cents, discount_cents, "
        "tax_rate, total_cents) VALUES (?, ?, NULL, ?, ?, ?, 0, 0, ?)");
    static sqlite3_stmt *insOutbox = bare.prepare(
        "INSERT INTO outbox (kind, ref, payload, created_at) VALUES ('sale', ?, ?, ?)");
    static sqlite3_stmt *stock = bare.prepare(
        "UPDATE products SET stock = stock - ? WHERE id = ? AND track_stock = 1");
    const QByteArray uuid = sale.offlineUuid.toUtf8();
    const QByteArray created = sale.createdAt.toString(Qt::ISODateWithMs).toUtf8();
    // The payload is serialised before the transaction starts, so the write lock is not held
    // meanwhile. The caller's clock is already running, so this work still counts towards the
    // floor.
    const std::string payload = sale.toApi().dump();
    // IMMEDIATE takes the write lock here and not at the first INSERT.
    sqlite3_exec(bare.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // SQLITE_STATIC means SQLite keeps the pointer without copying, so the buffer must live until
    // the step is done. A reset does not clear bindings, which is why each call binds every
    // parameter again before it steps.
    sqlite3_bind_text(insSale, 1, uuid.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(insSale, 2, sale.subtotalCents);
    sqlite3_bind_int64(insSale, 3, sale.totalCents);
    sqlite3_bind_int64(insSale, 4, sale.paidCents);
    sqlite3_bind_text(insSale, 5, created.constData(), -1, SQLITE_STATIC);
    sqlite3_step(insSale);
    sqlite3_reset(insSale);
    // Read before the lines go in, because each later insert on this connection changes the last
    // row id.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(bare.db);
    for (const SaleItem &item : sale.items) {
        const QByteArray name = item.name.toUtf8();
        sqlite3_bind_int64(insItem, 1, id);
        sqlite3_bind_int64(insItem, 2, *item.productId);
        // The name's buffer dies at the end of each pass while the binding stays on the statement,
        // so SQLite is told to take its own copy.
        sqlite3_bind_text(insItem, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insItem, 4, item.qty);
        sqlite3_bind_int64(insItem, 5, item.priceCents);
        sqlite3_bind_int64(insItem, 6, item.lineCents());
        sqlite3_step(insItem);
        sqlite3_reset(insItem);
    }
    sqlite3_bind_text(insOutbox, 1, uuid.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insOutbox, 2, payload.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insOutbox, 3, created.constData(), -1, SQLITE_STATIC);
    sqlite3_step(insOutbox);
    sqlite3_reset(insOutbox);
    // A quantity of 1 takes 1 off the product's stock; the statement's WHERE passes over products
    // whose stock is not tracked.
    for (const SaleItem &item : sale.items) {
        sqlite3_bind_double(stock, 1, item.qty);
        sqlite3_bind_int64(stock, 2, *item.productId);
        sqlite3_step(stock);
        sqlite3_reset(stock);
    }
    sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
}

// Writes the products in one transaction, replacing rows that have the same id and leaving rows
// absent from the list alone. The statement is prepared and finalised within the call, so both are
// part of the time measured.
void bareReplace(Bare &bare, const std::vector<Product> &products)
{
    sqlite3_stmt *ins = bare.prepare(
        "INSERT OR REPLACE INTO products (id, sku, barcode, name, category_id, price_cents, cost_cents, tax_rate, "
        "stock, track_stock, unit, image_url, variants, is_active, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, NULL, ?, ?)");
    const QByteArray now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
    sqlite3_exec(bare.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const Product &p : products) {
        const QByteArray sku = p.sku->toUtf8(), barcode = p.barcode->toUtf8(), name = p.name.toUtf8();
        sqlite3_bind_int64(ins, 1, p.id);
        sqlite3_bind_text(ins, 2, sku.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, barcode.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 5, *p.categoryId);
        sqlite3_bind_int64(ins, 6, p.priceCents);
        sqlite3_bind_int64(ins, 7, p.costCents);
        sqlite3_bind_double(ins, 8, p.taxRate);
        sqlite3_bind_double(ins, 9, p.stock);
        sqlite3_bind_int(ins, 10, p.trackStock);
        sqlite3_bind_int(ins, 11, p.isActive);
        sqlite3_bind_text(ins, 12, now.constData(), -1, SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(ins);
}

using timed::median;

struct Spread {
    double p50, p95, max;
};

// Takes a copy because it sorts, leaving the caller's figures in the order they were measured. The
// list must not be empty. With 500 figures p50 is v[250] and p95 is v[475]; with only 20, p95 is
// v[19], which is also the maximum.
Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return { v[v.size() / 2], v[v.size() * 95 / 100], v.back() };
}

// The goal is only text added to the line; nothing compares the figures with it.
void printSpread(const char *what, const std::vector<double> &ms, const char *goal = "")
{
    const Spread s = spread(ms);
    std::printf("%-36s p50 %6.2f ms, p95 %6.2f ms, max %6.2f ms%s\n", what, s.p50, s.p95, s.max, goal);
}

// A shop's catalogue: a few dozen big brands, hundreds of small ones, a tenth
// of the names in Sinhala or Tamil; rows as wide as the server sends them.
struct Shelf {
    QStringList brands
        = QStringLiteral("Anchor Sunlight Lifebuoy Munchee Maliban Elephant House Keells Prima Signal "
                         "Clogard Nestle Milo Astra Kotmale Pelwatte Highland Dilmah Lipton Raigam "
                         "Ritzbury Kist Edinborough Vim Rin Chandrika Velvet Panadol Siddhalepa Link "
                         "Dettol Harpic Knorr Maggi Wijaya Larich Motha Bairaha Crysbro Delmege Araliya "
                         "Nipuna Uswatte Tiara Rose Harischandra Baby Cheramy Surf Excel")
              .split(QLatin1Char(' '));
    // Split at commas, not spaces, so that kinds of two words such as "Milk Powder" stay whole.
    QStringList kinds
        = QStringLiteral("Soap,Milk Powder,Biscuits,Tea,Rice,Noodles,Cream Crackers,Toothpaste,Shampoo,"
                         "Detergent,Chocolate,Jam,Sauce,Curry Powder,Chilli Powder,Coconut Oil,Margarine,"
                         "Yoghurt,Ice Cream,Sausages,Chicken,Dhal,Sugar,Salt,Flour,Bread,Butter,Cheese,"
                         "Juice,Soda,Water,Candles,Matches,Battery,Exercise Book,Pen,Pencil,Glue,Tissue")
              .split(QLatin1Char(','));
    // The leading comma gives an empty first entry, so about one in 19 of the draws adds no
    // flavour to the name.
    QStringList flavours
        = QStringLiteral(",Lemon,Orange,Vanilla,Strawberry,Original,Extra,Gold,Classic,Herbal,"
                         "Family Pack,Mini,Super,Fresh,Red,White,Samba,Nadu,Keeri")
              .split(QLatin1Char(','));
    QStringList sizes
        = QStringLiteral("100g 200g 400g 1kg 500ml 1L 2L 50g 10pcs 5kg 250g 75g").split(QLatin1Char(' '));
    QStringList local = { QStringLiteral("සබන්"), QStringLiteral("කිරි පිටි"), QStringLiteral("බිස්කට්"),
        QStringLiteral("තේ කොළ"), QStringLiteral("සහල්"), QStringLiteral("සීනි"), QStringLiteral("පොල් තෙල්"),
        QStringLiteral("පරිප්පු"), QStringLiteral("சோப்"), QStringLiteral("பால் மா"), QStringLiteral("பிஸ்கட்"),
        QStringLiteral("தேநீர்"), QStringLiteral("அரிசி"), QStringLiteral("தேங்காய் எண்ணெய்") };
    QStringList rareBrands;
    // The fixed seed makes a build draw the same catalogue and queries on every run. All draws
    // share this one sequence, the scans in main included, so an added or removed draw changes
    // everything picked after it.
    std::mt19937 rng { 2024 };

    Shelf()
    {
        // Small makers: a made-up name each, about a dozen products apiece.
        const QString letters = QStringLiteral("bcdfghklmnprstvwyz");
        const QString vowels = QStringLiteral("aeiou");
        for (int i = 0; i < 400; ++i) {
            QString name;
            // Three pairs of consonant and vowel make a name of six letters. 18 × 5 pairs, three
            // times over, allow 729,000 names, so two makers rarely share one, though nothing
            // rules it out.
            for (int syllable = 0; syllable < 3; ++syllable)
                name += QString(letters[pick(int(letters.size()))]) + vowels[pick(int(vowels.size()))];
            name[0] = name[0].toUpper();
            rareBrands << name;
        }
    }
    // A number from 0 to n - 1; n must be above zero, as it is the divisor.
    int pick(int n) { return int(rng() % unsigned(n)); }
    const QString &any(const QStringList &list) { return list[pick(int(list.size()))]; }

    Product product(int i)
    {
        Product p;
        p.id = i;
        // Of 100 values, 0 to 9 give a Sinhala or Tamil name, 10 to 19 a small maker's product and
        // the other 80 a big brand's.
        const int kind = pick(100);
        if (kind < 10) {
            p.name = any(local) + QLatin1Char(' ') + any(sizes);
        } else {
            const QString &brand = kind < 20 ? any(rareBrands) : any(brands);
            p.name = QStringList({ brand, any(flavours), any(kinds), any(sizes) })
                         .join(QLatin1Char(' '))
                         .simplified();
        }
        p.sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
        // Multiplying by 7919 spreads the barcodes out, so neighbours differ in several digits:
        // product 1 gets 4790000007919 and product 2 gets 4790000015838. 7919 shares no factor
        // with the modulus, so no two products of this catalogue get the same code.
        p.barcode
            = QStringLiteral("479%1").arg(qlonglong(i) * 7919 % 10000000000LL, 10, 10, QLatin1Char('0'));
        p.categoryId = i % 12;
        p.priceCents = 100 + i;
        p.stock = 50;
        p.unit = QStringLiteral("pcs");
        p.imageUrl = QStringLiteral("https://shop.example/images/products/%1.jpg").arg(i);
        // Every fiftieth product is inactive, 1,000 of the 50,000, which gives the searches'
        // is_active filter rows to drop.
        p.isActive = i % 50 != 0;
        return p;
    }

    // What a cashier types, one search per key: the first 1 to 8 characters
    // of a product's name, of a word inside names, or of a small maker's name.
    std::vector<QString> typedQueries(const std::vector<Product> &products, int sessions)
    {
        std::vector<QString> queries;
        for (int i = 0; i < sessions; ++i) {
            // Half of the sessions type a product's name from its start, a quarter a kind and a
            // quarter a small maker.
            const int kind = pick(100);
            QString target;
            if (kind < 50)
                target = products[size_t(pick(int(products.size())))].name;
            else if (kind < 75)
                target = any(kinds);
            else
                target = any(rareBrands);
            // Cut by code points, so no prefix ends inside a surrogate pair. "Tea" gives three
            // queries (T, Te, Tea), and a target of eight or more characters gives eight.
            const QList<uint> chars = target.toUcs4();
            for (qsizetype n = 1; n <= std::min<qsizetype>(8, chars.size()); ++n)
                queries.push_back(
                    QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), n));
        }
        return queries;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerDesktopPlatform();
    AppServices services(AppServices::Paths::standard());
    // The folder given as argument decides which disk is measured. Qt replaces the XXXXXX with a
    // unique ending and deletes the folder when main returns.
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/data-bench-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/data-bench-XXXXXX"));
    const QString ours = temp.filePath(QStringLiteral("ours.db"));
    const QString floorPath = temp.filePath(QStringLiteral("floor.db"));
    // The order matters: opening the store on the floor's path creates the tables there, and only
    // then is it pointed at its own file. Bare finds the floor's tables ready when it opens them.
    Db::instance().setPath(floorPath);
    Db::instance().handle(); // same schema for the floor
    Db::instance().setPath(ours);
    std::vector<Product> five;
    for (int i = 1; i <= 5; ++i)
        five.push_back(productNumber(i));
    CatalogRepo::instance().replaceProducts(five);
    Bare bare(floorPath);
    bareReplace(bare, five);

    // 1. save of a 5-line sale (alternating runs so both see the same disk).
    const int saves = 200;
    std::vector<double> oursMs, floorMs;
    for (int i = 0; i < saves; ++i) {
        const Sale sale = fiveLineSale();
        // The sale is made before the clock starts, so only the save is timed.
        auto t0 = Steady::now();
        SalesRepo::instance().save(sale);
        oursMs.push_back(msSince(t0));
        Sale copy = sale;
        copy.offlineUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        t0 = Steady::now();
        bareSave(bare, copy);
        floorMs.push_back(msSince(t0));
    }
    std::printf("SalesRepo::save (5 lines)        median %.3f ms, floor %.3f ms, ratio %.2f\n", median(oursMs),
                median(floorMs), median(oursMs) / median(floorMs));

    // 2. replaceProducts of 20,000 products.
    std::vector<Product> many;
    for (int i = 1; i <= 20000; ++i)
        many.push_back(productNumber(i));
    std::vector<double> replaceOurs, replaceFloor;
    // On the floor's side the first round adds all but five of the rows and the next two overwrite
    // them all.
    for (int round = 0; round < 3; ++round) {
        auto t0 = Steady::now();
        CatalogRepo::instance().replaceProducts(many);
        replaceOurs.push_back(msSince(t0));
        t0 = Steady::now();
        bareReplace(bare, many);
        replaceFloor.push_back(msSince(t0));
    }
    std::printf("CatalogRepo::replaceProducts 20k median %.1f ms, floor %.1f ms, ratio %.2f\n", median(replaceOurs),
                median(replaceFloor), median(replaceOurs) / median(replaceFloor));

    // 3. text search over 50,000 products, as a cashier types, against the
    // bare LIKE query on the same file (as the planner runs it now, and over
    // the name index, as it ran before the search indexes).
    Shelf shelf;
    many.clear();
    for (int i = 1; i <= 50000; ++i)
        many.push_back(shelf.product(i));
    CatalogRepo::instance().replaceProducts(many);
    const std::vector<QString> typed = shelf.typedQueries(many, 60);
    // A second connection to the store's own file, so the bare queries read the very rows that
    // CatalogRepo searches.
    Bare same(ours);
    // A negative cache size is counted in KiB, so this allows about 32 MB.
    sqlite3_exec(same.db, "PRAGMA cache_size = -32000;", nullptr, nullptr, nullptr);
    sqlite3_stmt *like
        = same.prepare("SELECT * FROM products WHERE is_active = 1 AND (name LIKE ? OR sku LIKE ? OR "
                       "barcode LIKE ?) ORDER BY name LIMIT 200");
    // Walking the name index yields rows already in name order, so the query can stop at its 200th
    // match without sorting. Preparing it fails if the index does not exist.
    sqlite3_stmt *likeByName = same.prepare("SELECT * FROM products INDEXED BY idx_products_name WHERE "
                                            "is_active = 1 AND (name LIKE ? OR sku LIKE ? OR "
                                            "barcode LIKE ?) ORDER BY name LIMIT 200");
    // One pattern is bound to all three LIKEs and stays alive until the last step. Rows are
    // stepped through but their columns are never read, so no cost of building products is
    // included.
    auto bareRun = [](sqlite3_stmt *statement, const QString &query) {
        const QByteArray pattern = ("%" + query + "%").toUtf8();
        const auto t0 = Steady::now();
        for (int i = 1; i <= 3; ++i)
            sqlite3_bind_text(statement, i, pattern.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) { }
        sqlite3_reset(statement);
        return msSince(t0);
    };
    std::vector<double> searchMs, likeMs, likeByNameMs, shortMs, longMs;
    for (int round = 0; round < 3; ++round) {
        for (const QString &q : typed) {
            const auto t0 = Steady::now();
            CatalogRepo::instance().products(std::nullopt, q);
            const double ms = msSince(t0);
            // Each time goes into the whole list and also into the short or long one, by code
            // points as the prefixes were cut.
            searchMs.push_back(ms);
            (q.toUcs4().size() < 3 ? shortMs : longMs).push_back(ms);
            likeMs.push_back(bareRun(like, q));
            likeByNameMs.push_back(bareRun(likeByName, q));
        }
    }
    // The queries ran in three rounds, so the short timings are divided by three to count each
    // query once.
    std::printf(
        "search 50k: %zu typed queries x 3 (%zu of 1-2 characters)\n", typed.size(), shortMs.size() / 3);
    printSpread("CatalogRepo::products", searchMs, " (goal p95 <= 5 ms)");
    printSpread("  of them 1-2 characters", shortMs);
    printSpread("  of them 3-8 characters", longMs);
    printSpread("bare LIKE, planner's choice", likeMs);
    printSpread("bare LIKE over the name index", likeByNameMs);
    // SQLite refuses to close a connection that still has statements, so these go before `same` is
    // destroyed.
    sqlite3_finalize(like);
    sqlite3_finalize(likeByName);

    // The catalogue download's unit of work: a slice of 500 records written
    // over the 50,000, as they are (most of a download) and renamed (the
    // index's whole cost).
    for (const bool renaming : { false, true }) {
        std::vector<double> sliceMs;
        for (int slice = 0; slice < 20; ++slice) {
            // The slices start 2,000 apart: 0 to 499, then 2,000 to 2,499, up to 38,499. The
            // records are copies, so `many` keeps its names, and they are renamed before the clock
            // starts.
            std::vector<Product> records(many.begin() + slice * 2000, many.begin() + slice * 2000 + 500);
            for (Product &p : records)
                p.name += renaming ? QStringLiteral(" New") : QString();
            const auto t0 = Steady::now();
            CatalogRepo::instance().replaceSlice(records);
            sliceMs.push_back(msSince(t0));
        }
        printSpread(
            renaming ? "replaceSlice 500 of 50k, renamed" : "replaceSlice 500 of 50k, as they are", sliceMs);
    }

    // 4. a scan: the product by its barcode (or SKU) and onto the bill.
    std::vector<double> scanMs;
    Cart cart;
    for (int i = 0; i < 500; ++i) {
        const Product &p = many[size_t(shelf.pick(int(many.size())))];
        // Every fifth scan uses the SKU, 100 of the 500, so both ways of finding a product are
        // timed.
        const QString code = i % 5 == 0 ? *p.sku : *p.barcode;
        const auto t0 = Steady::now();
        const auto found = CatalogRepo::instance().byBarcode(code);
        cart.add(*found, found->priceCents, std::nullopt, 1);
        scanMs.push_back(msSince(t0));
        // Emptied after the time is taken, so the bill never grows past 30 lines and clearing it
        // is not counted.
        if (cart.lineCount() == 30)
            cart.clear();
    }
    printSpread("scan: byBarcode + Cart::add", scanMs, " (goal <= 2 ms)");
    // Closed by hand because its file lies in the temporary folder, which is deleted as main
    // returns.
    Db::instance().close();
    return 0;
}
