#include <functional>
#include <random>
#include <span>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data_fixture.h"
#include "repo/catalog_repo.h"

namespace
{

// Letters whose case LIKE folds, letters it does not fold (the index does),
// LIKE's wildcards, Sinhala and Tamil letters, and one letter outside the
// 16-bit range, so that characters and UTF-16 units differ.
const QStringList kPieces = { "a", "A", "e", "E", "t", "T", "s", "S", " ", "1", "0", "%", "_", "é", "É", "ක",
    "කි", "த", "தே", "\U0001D49C" };
const QStringList kWords
    = { "Soap", "soap", "Té", "TÉ", "café", "CAFÉ", "කිරි", "தேநீர்", "100%", "a_b", "\U0001D49Cte" };

// A seeded catalogue of products drawn from a small alphabet, so that texts
// recur across names, SKUs and barcodes.
class Catalogue
{
public:
    explicit Catalogue(unsigned seed)
        : m_rng(seed)
    {
    }

    int pick(int n) { return int(m_rng() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    QString token(int maxPieces)
    {
        QString text;
        for (int i = 0, n = 1 + pick(maxPieces); i < n; ++i)
            text += kPieces[pick(int(kPieces.size()))];
        return text;
    }

    // Two names in three hold "tea" in some case: a text common enough to be
    // answered by walking the names.
    QString name()
    {
        QStringList parts;
        if (chance(65))
            parts << QStringList({ "Tea", "tea", "TEA", "tEa" })[pick(4)];
        for (int i = 0, n = 1 + pick(3); i < n; ++i)
            parts << (chance(50) ? kWords[pick(int(kWords.size()))] : token(4));
        return parts.join(QLatin1Char(' '));
    }

    // SKUs and barcodes share "C<n>" codes, so one product's SKU can be
    // another's barcode.
    std::optional<QString> code(bool barcode)
    {
        const int kind = pick(4);
        if (kind == 0)
            return std::nullopt;
        if (kind == 1)
            return QStringLiteral("C%1").arg(pick(300));
        return barcode ? QStringLiteral("479%1").arg(pick(100000)) : token(3);
    }

    Product product(int64_t id)
    {
        Product p;
        p.id = id;
        p.name = name();
        p.sku = code(false);
        p.barcode = code(true);
        if (!chance(20))
            p.categoryId = 1 + pick(4);
        p.isActive = !chance(10);
        return p;
    }

    std::vector<Product> products(int64_t firstId, int count)
    {
        std::vector<Product> list;
        for (int64_t id = firstId; id < firstId + count; ++id)
            list.push_back(product(id));
        return list;
    }

    // A query as typed: part of a real name, SKU or barcode in any ASCII case,
    // or random text; sometimes padded with spaces.
    QString query(const std::vector<Product> &known)
    {
        QString text;
        if (chance(50)) {
            const Product &p = known[size_t(pick(int(known.size())))];
            const QString source = chance(70) ? p.name : p.sku.value_or(p.barcode.value_or(p.name));
            const QList<uint> chars = source.toUcs4();
            const qsizetype length = 1 + pick(6);
            const qsizetype from = pick(int(std::max<qsizetype>(1, chars.size() - length + 1)));
            text = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()) + from,
                std::min(length, chars.size() - from));
            for (QChar &c : text)
                if (c.unicode() < 128 && chance(30))
                    c = c.isUpper() ? c.toLower() : c.toUpper();
        } else if (chance(10)) {
            text = QStringList({ "tea", "TEA", "é", "É", "café", "", "Té" })[pick(7)];
        } else {
            text = token(6);
        }
        return chance(10) ? QStringLiteral("  ") + text + QLatin1Char(' ') : text;
    }

private:
    std::mt19937 m_rng;
};

std::vector<int64_t> idsOf(const std::vector<Product> &products)
{
    std::vector<int64_t> ids;
    for (const Product &p : products)
        ids.push_back(p.id);
    return ids;
}

} // namespace

class CatalogSearchTest : public DataTest
{
protected:
    // The search as it was before the index: a LIKE over every row, run as it
    // was written. Its plan walks an index in name order, so names that tie
    // come by id.
    std::vector<int64_t> plainScan(std::optional<int64_t> categoryId, const QString &query, int64_t limit)
    {
        QStringList conditions { QStringLiteral("is_active = 1") };
        QVariantList args;
        if (categoryId) {
            conditions << QStringLiteral("category_id = ?");
            args << qlonglong(*categoryId);
        }
        const QString trimmed = query.trimmed();
        if (!trimmed.isEmpty()) {
            conditions << QStringLiteral("(name LIKE ? OR sku LIKE ? OR barcode LIKE ?)");
            const QString pattern = QLatin1Char('%') + trimmed + QLatin1Char('%');
            args << pattern << pattern << pattern;
        }
        std::vector<int64_t> ids;
        for (const sql::Row &row : db().select(QStringLiteral("products"),
                 { .where = conditions.join(QStringLiteral(" AND ")),
                   .args = args,
                   .orderBy = QStringLiteral("name"),
                   .limit = limit }))
            ids.push_back(row.value(QStringLiteral("id")).toLongLong());
        return ids;
    }

    // Makes the copy in memory that answers searches and waits until it is in
    // use.
    static void makeSearchCopy()
    {
        SearchCopy &copy = CatalogRepo::instance().searchCopy();
        QSignalSpy ready(&copy, &SearchCopy::ready);
        copy.refresh();
        EXPECT_TRUE(!ready.isEmpty() || ready.wait(10000));
        EXPECT_TRUE(copy.isCurrent());
    }

    // The index against the rows it stands for; throws when they differ.
    void checkIndex()
    {
        db().execute(
            QStringLiteral("INSERT INTO products_fts (products_fts, rank) VALUES ('integrity-check', 1)"));
    }

    // Random queries, with and without a category, under several limits; the
    // answers must be the plain scan's, row for row. Returns how many of the
    // queries found something.
    int compareQueries(Catalogue &random, const std::vector<Product> &known, int count)
    {
        int found = 0;
        for (int i = 0; i < count; ++i) {
            const QString query = random.query(known);
            const std::optional<int64_t> categoryId
                = random.chance(40) ? std::optional<int64_t>(1 + random.pick(4)) : std::nullopt;
            const int64_t limit = std::vector<int64_t> { 200, 200, 200, 7, 5000 }[size_t(random.pick(5))];
            SCOPED_TRACE(QStringLiteral("query \"%1\", category %2, limit %3")
                             .arg(query, categoryId ? QString::number(*categoryId) : QStringLiteral("none"))
                             .arg(limit)
                             .toStdString());
            const std::vector<int64_t> expected = plainScan(categoryId, query, limit);
            EXPECT_EQ(idsOf(CatalogRepo::instance().products(categoryId, query, limit)), expected);
            found += expected.empty() ? 0 : 1;
        }
        return found;
    }
};

TEST_F(CatalogSearchTest, AnswersAsThePlainScanAndFollowsEveryChange)
{
    Catalogue random(20240611);
    std::vector<Product> known = random.products(1, 4000);
    CatalogRepo::instance().replaceProducts(known);
    EXPECT_NO_THROW(checkIndex());
    // The catalogue holds texts the index finds in few products and one in
    // most of them, so both ways of answering are taken.
    EXPECT_GT(CatalogRepo::instance().products(std::nullopt, "tea", -1).size(), 2000u);
    EXPECT_GT(compareQueries(random, known, 300), 150);

    // Names, SKUs and barcodes changed in place, whole records replaced under
    // their ids, products deleted and new ones added.
    for (int i = 0; i < 300; ++i) {
        const Product p = random.product(1 + random.pick(4000));
        db().execute(QStringLiteral("UPDATE products SET name = ?, sku = ?, barcode = ? WHERE id = ?"),
            { p.name, p.sku ? QVariant(*p.sku) : QVariant(), p.barcode ? QVariant(*p.barcode) : QVariant(),
                qlonglong(p.id) });
    }
    db().execute(QStringLiteral("UPDATE products SET stock = stock - 1 WHERE id % 3 = 0"));
    std::vector<Product> replaced = random.products(1001, 400);
    std::vector<Product> added = random.products(4001, 300);
    CatalogRepo::instance().replaceProducts(replaced);
    CatalogRepo::instance().replaceProducts(added);
    // Written again as downloaded: some texts as they are, some as they were.
    CatalogRepo::instance().replaceSlice(std::span(known).subspan(1200, 1000));
    db().execute(QStringLiteral("DELETE FROM products WHERE id % 7 = 0"));
    known.insert(known.end(), replaced.begin(), replaced.end());
    known.insert(known.end(), added.begin(), added.end());

    EXPECT_NO_THROW(checkIndex());
    EXPECT_GT(compareQueries(random, known, 200), 100);
}

TEST_F(CatalogSearchTest, ARecordWrittenAgainLeavesOnlyItsNewWordsInTheIndex)
{
    // SQLite runs the delete trigger for a row that INSERT OR REPLACE takes
    // away only when recursive triggers are on; an upsert runs the insert
    // triggers' BEFORE part and then the update trigger.
    struct Case {
        const char *how;
        bool recursive;
        const char *statement;
    };
    const char *replace = "INSERT OR REPLACE INTO products (id, name, barcode) VALUES (?, ?, ?)";
    for (const Case &test : std::vector<Case> { { "replace", false, replace },
             { "replace, recursive triggers on", true, replace },
             { "upsert", false,
                 "INSERT INTO products (id, name, barcode) VALUES (?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
                 "name = excluded.name, barcode = excluded.barcode" } }) {
        SCOPED_TRACE(test.how);
        db().executeScript(QStringLiteral("PRAGMA recursive_triggers = %1").arg(test.recursive ? 1 : 0));
        auto write = [&](int64_t id, const QString &name, const QVariant &barcode) {
            db().execute(QString::fromLatin1(test.statement), { qlonglong(id), name, barcode });
        };
        write(1, "Sunlight Soap", "4790001");
        write(2, "Ceylon Tea", QVariant());
        write(2, "Ceylon Tea", QVariant()); // the same texts again
        write(1, "Anchor Milk Powder", QVariant());
        EXPECT_NO_THROW(checkIndex());
        EXPECT_EQ(
            db().scalar("SELECT count(*) FROM products_fts WHERE products_fts MATCH '\"soap\" OR \"4790\"'")
                .toInt(),
            0);
        EXPECT_EQ(idsOf(CatalogRepo::instance().products(std::nullopt, "milk")), std::vector<int64_t> { 1 });
        EXPECT_EQ(idsOf(CatalogRepo::instance().products(std::nullopt, "tea")), std::vector<int64_t> { 2 });
        db().execute(QStringLiteral("DELETE FROM products"));
        EXPECT_NO_THROW(checkIndex());
    }
}

TEST_F(CatalogSearchTest, AFileMadeBeforeTheIndexIsIndexedWhenOpened)
{
    Catalogue random(7);
    const std::vector<Product> known = random.products(1, 2000);
    Db::instance().close();
    {
        auto old = sql::Connection::open(pathOf("ilvara.db"));
        for (const auto &[version, statements] : Db::schema())
            for (const QString &statement : statements)
                old->executeScript(statement);
        old->setUserVersion(Db::kVersion);
        sql::Batch batch;
        for (const Product &p : known)
            batch.insert(QStringLiteral("products"), p.toRow());
        old->apply(batch);
    }
    EXPECT_NO_THROW(checkIndex());
    EXPECT_GT(compareQueries(random, known, 150), 75);
    // What a reader of the plain tables relies on is unchanged.
    EXPECT_EQ(db().userVersion(), Db::kVersion);
    EXPECT_EQ(db().scalar("SELECT sql FROM sqlite_master WHERE name = 'products'").toString(),
        Db::schema().front().second.front());
}

TEST_F(CatalogSearchTest, ACodeFindsTheLowestIdWhoseBarcodeOrSkuItIs)
{
    struct Case {
        const char *code;
        std::optional<int64_t> id;
    };
    Product a = product(5, "A");
    a.sku = "C1";
    a.barcode = "C2";
    Product b = product(3, "B");
    b.sku = "C2"; // a lower id than the product with that barcode
    b.barcode = "C3";
    Product c = product(9, "C");
    c.sku = "C3";
    c.barcode = "C1";
    c.isActive = false;
    CatalogRepo::instance().replaceProducts({ a, b, c });
    for (const Case &test : std::vector<Case> {
             { "C1", 5 }, { "C2", 3 }, { "C3", 3 }, { "c1", std::nullopt }, { "", std::nullopt } }) {
        SCOPED_TRACE(test.code);
        const auto found = CatalogRepo::instance().byBarcode(test.code);
        EXPECT_EQ(found ? std::optional<int64_t>(found->id) : std::nullopt, test.id);
    }
    db().execute(QStringLiteral("DELETE FROM products"));

    // Many products sharing codes: the same answer as reading every row in turn.
    Catalogue random(11);
    CatalogRepo::instance().replaceProducts(random.products(1, 3000));
    for (int n = 0; n < 300; ++n) {
        const QString code = QStringLiteral("C%1").arg(n);
        const QVariant first = db().scalar(
            QStringLiteral("SELECT id FROM products NOT INDEXED WHERE barcode = ? OR sku = ? LIMIT 1"),
            { code, code });
        const auto found = CatalogRepo::instance().byBarcode(code);
        EXPECT_EQ(found ? std::optional<int64_t>(found->id) : std::nullopt,
            first.isNull() ? std::nullopt : std::optional<int64_t>(first.toLongLong()))
            << code.toStdString();
    }
}

// A download writes in short slices with the index's merging paused, then
// merges in steps: the answers stay the plain scan's throughout, the index
// ends whole, and merging is back as usual afterwards, also after a download
// cut off before it could put it back.
TEST_F(CatalogSearchTest, SlicesWrittenWithMergingPausedThenMergedInSteps)
{
    const auto setting = [this](const char *name) {
        return db().scalar(QStringLiteral("SELECT v FROM products_fts_config WHERE k = ?"), { name }).toInt();
    };
    const auto segments = [this] {
        return db().scalar(QStringLiteral("SELECT count(DISTINCT segid) FROM products_fts_idx")).toInt();
    };
    Catalogue random(20261216);
    std::vector<Product> known = random.products(1, 3000);
    CatalogRepo &catalogue = CatalogRepo::instance();

    catalogue.pauseSearchMerges();
    EXPECT_EQ(setting("automerge"), 0);
    // A budget already spent writes one product; a few milliseconds, more.
    EXPECT_EQ(catalogue.replaceFor(std::span(known).subspan(0, 10), std::chrono::microseconds(0)), 1u);
    size_t written = 1;
    int slices = 1;
    while (written < known.size()) {
        written += catalogue.replaceFor(std::span(known).subspan(written), std::chrono::microseconds(500));
        ++slices;
    }
    EXPECT_GT(slices, 10);
    EXPECT_EQ(catalogue.productCount(), int64_t(known.size()));
    EXPECT_NO_THROW(checkIndex());
    EXPECT_GT(compareQueries(random, known, 60), 30);

    const int before = segments();
    int steps = 0;
    while (catalogue.mergeSearchStep())
        ++steps;
    EXPECT_GT(before, 100) << "a segment a slice while merging was paused";
    EXPECT_GE(steps, 1);
    EXPECT_EQ(segments(), 1);
    EXPECT_NO_THROW(checkIndex());
    EXPECT_GT(compareQueries(random, known, 60), 30);

    catalogue.resumeSearchMerges();
    EXPECT_EQ(setting("automerge"), 4);
    EXPECT_EQ(setting("crisismerge"), 16);
    catalogue.pauseSearchMerges();
    Db::instance().close();
    EXPECT_EQ(setting("automerge"), 4) << "put back when the file is opened again";
}

// While it is up to date, the copy in memory answers every search: exactly as
// the plain scan, for one and two characters, which the trigram index cannot
// hold, and for longer texts, over several pages of the copy with equal names
// across their edges. A copy that any write to the catalogue has made out of
// date is never used.
TEST_F(CatalogSearchTest, ACopyInMemoryAnswersAsThePlainScanWhileItIsUpToDate)
{
    Catalogue random(20261217);
    std::vector<Product> known = random.products(1, 3000);
    for (int64_t id = 3001; id <= 5200; ++id) // more than a page of one name
        known.push_back(product(id, "tea"));
    known.back().isActive = false;
    CatalogRepo &catalogue = CatalogRepo::instance();
    catalogue.replaceProducts(known);
    SearchCopy &copy = catalogue.searchCopy();
    EXPECT_FALSE(copy.find("te", std::nullopt, 200)) << "no copy made yet";
    makeSearchCopy();

    const QStringList letters
        = { "a", "A", "t", "T", "e", "é", "É", "ක", "ි", "த", "ே", "\U0001D49C", "1", "0", "C", "4", "x" };
    QStringList texts = letters;
    for (const QString &first : letters)
        for (const QString &second : letters)
            texts << first + second;
    // Longer texts, and LIKE's wildcards, which the copy leaves to SQLite.
    texts << "tea"
          << "TEA"
          << "tea 1"
          << "café"
          << "Té"
          << "C12"
          << "4791"
          << "කිරි"
          << "தேநீர்"
          << "ea t"
          << "a_b"
          << "100%"
          << "%"
          << "_";
    int found = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const std::optional<int64_t> categoryId = i % 2 ? std::optional<int64_t>(1 + i % 4) : std::nullopt;
        const int64_t limit = std::vector<int64_t> { 200, 7, -1 }[size_t(i % 3)];
        SCOPED_TRACE(QStringLiteral("\"%1\", limit %2").arg(texts[i]).arg(limit).toStdString());
        const std::vector<int64_t> expected = plainScan(categoryId, texts[i], limit);
        if (SearchCopy::answers(texts[i]))
            EXPECT_EQ(copy.find(texts[i], categoryId, limit), expected);
        else
            EXPECT_FALSE(copy.find(texts[i], categoryId, limit));
        EXPECT_EQ(idsOf(catalogue.products(categoryId, texts[i], limit)), expected);
        found += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(found, texts.size() / 4);
    EXPECT_GT(compareQueries(random, known, 200), 100);

    // A sale's stock count is no change to what a search reads.
    db().execute(QStringLiteral("UPDATE products SET stock = stock - 1"));
    EXPECT_TRUE(copy.isCurrent());

    struct Change {
        const char *what;
        std::function<void()> write;
    };
    const std::vector<Change> changes = {
        { "renamed here",
            [this] { db().execute("UPDATE products SET name = 'qx soap', is_active = 1 WHERE id = 10"); } },
        { "withdrawn", [this] { db().execute("UPDATE products SET is_active = 0 WHERE id = 11"); } },
        { "moved", [this] { db().execute("UPDATE products SET category_id = 4 WHERE id = 12"); } },
        { "downloaded", [&] { catalogue.replaceProducts({ product(13, "qx rice") }); } },
        { "deleted", [this] { db().execute("DELETE FROM products WHERE id = 14"); } },
        { "renamed by another connection",
            [this] {
                auto other = sql::Connection::open(pathOf("ilvara.db"));
                other->execute("UPDATE products SET name = 'qx tea', is_active = 1 WHERE id = 15");
            } },
        { "the file opened again",
            [] {
                Db::instance().close();
                Db::instance().reopen();
            } },
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        makeSearchCopy();
        change.write();
        EXPECT_FALSE(copy.isCurrent());
        EXPECT_FALSE(copy.find("qx", std::nullopt, 200));
        EXPECT_EQ(idsOf(catalogue.products(std::nullopt, "qx", 200)), plainScan(std::nullopt, "qx", 200));
        EXPECT_EQ(idsOf(catalogue.products(4, "t", -1)), plainScan(4, "t", -1));
    }
    makeSearchCopy();
    EXPECT_EQ(copy.find("qx", std::nullopt, 200), (std::vector<int64_t> { 13, 10, 15 }));
    EXPECT_EQ(plainScan(std::nullopt, "qx", 200), (std::vector<int64_t> { 13, 10, 15 }));
}
