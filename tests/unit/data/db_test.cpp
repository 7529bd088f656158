#include <QFile>

#include <gtest/gtest.h>

#include "data_fixture.h"
#include "sqlite/sql_error.h"

namespace {

// New sqlite_master rows take increasing rowids, so sorting by rowid gives creation order. The
// name filter drops SQLite's internal objects, such as the automatic indexes behind primary keys.
QStringList objectsInCreationOrder(sql::Connection &db)
{
    QStringList names;
    for (const sql::Row &row : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid")))
        names << row.value("name").toString();
    return names;
}

// Made on every open after the versioned schema, never part of it.
const QStringList kSearchObjects = { "products_fts", "products_fts_data", "products_fts_idx",
    "products_fts_docsize", "products_fts_config", "products_fts_insert", "products_fts_replace",
    "products_fts_delete", "products_fts_update", "idx_products_sku", "idx_products_search" };
// The print journal, made on every open after the search objects.
const QStringList kJournalObjects
    = { "print_jobs", "idx_print_jobs_at", "idx_print_jobs_sale", "idx_print_jobs_table" };

} // namespace

class DbTest : public DataTest {};

TEST_F(DbTest, ANewFileGetsEveryStatementInOrderAndVersionTwo)
{
    EXPECT_EQ(Db::instance().path(), pathOf("ilvara.db"));
    EXPECT_EQ(db().userVersion(), 2);
    EXPECT_EQ(objectsInCreationOrder(db()),
        QStringList({ "products", "idx_products_barcode", "idx_products_name", "categories", "customers",
            "idx_customers_phone", "sales", "idx_sales_synced", "idx_sales_created", "sale_items",
            "idx_sale_items_sale", "outbox", "idx_outbox_kind", "documents", "idx_documents_kind", "sms_log",
            "kv", "held_orders", "idx_held_label" })
            + kSearchObjects + kJournalObjects);
    // SQLite keeps the text of a CREATE statement, comments inside it included, so finding the
    // comment here shows that the statement reached it unstripped.
    const QString products = db().scalar("SELECT sql FROM sqlite_master WHERE name = 'products'").toString();
    EXPECT_TRUE(products.contains("-- The size/colour matrix is kept whole")) << products.toStdString();
    EXPECT_EQ(db().scalar("PRAGMA foreign_keys").toInt(), 1);
}

TEST_F(DbTest, AVersionOneFileGainsHeldOrdersAndKeepsItsRows)
{
    Db::instance().close();
    {
        auto old = sql::Connection::open(pathOf("ilvara.db"));
        // Only the first schema entry is run, which leaves the file as version one had it, without
        // held_orders.
        for (const QString &statement : Db::schema().front().second)
            old->executeScript(statement);
        // The upgrade starts from this number, so it must match the statements run above.
        old->setUserVersion(1);
        old->execute("INSERT INTO products (id, name, price_cents) VALUES (7, 'Tea', 250)");
        old->execute("INSERT INTO kv (k, v) VALUES ('catalogue_synced_at', '2025-01-01T10:00:00.000')");
    }
    EXPECT_EQ(db().userVersion(), 2);
    EXPECT_EQ(db().scalar("SELECT name FROM products WHERE id = 7").toString(), "Tea");
    EXPECT_EQ(Db::instance().get("catalogue_synced_at"), "2025-01-01T10:00:00.000");
    const QStringList objects = objectsInCreationOrder(db());
    EXPECT_EQ(objects.size(), 19 + kSearchObjects.size() + kJournalObjects.size());
    // Version one makes 17 objects, so the two that the upgrade adds sit at positions 17 and 18,
    // ahead of the 11 search and 4 journal objects.
    EXPECT_EQ(objects.mid(17, 2), QStringList({ "held_orders", "idx_held_label" }));
}

// A version above 2 skips the schema, search and journal steps alike: the file still holds just
// its own table, yet its number drops from 5 to 2.
TEST_F(DbTest, ANewerFileIsOpenedAsItIsAndSetToVersionTwo)
{
    Db::instance().close();
    {
        auto newer = sql::Connection::open(pathOf("ilvara.db"));
        newer->executeScript("CREATE TABLE future (x)");
        newer->setUserVersion(5);
    }
    EXPECT_EQ(db().userVersion(), 2);
    EXPECT_EQ(objectsInCreationOrder(db()), QStringList({"future"}));
}

TEST_F(DbTest, ADamagedFileFailsWithSqlitesMessageAndIsLeftUntouched)
{
    Db::instance().close();
    QByteArray junk(8192, 'x');
    // The replacement is 20 bytes long, so the size stays 8192 while the start, where SQLite looks
    // for its signature, is wrong.
    junk.replace(0, 20, "this is not sqlite!!");
    {
        QFile file(pathOf("ilvara.db"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    try {
        Db::instance().handle();
        FAIL() << "a damaged file must not open";
    } catch (const sql::Error &e) {
        EXPECT_TRUE(e.message().contains("file is not a database")) << e.what();
    }
    // A failed open must not leave a half-made connection behind.
    EXPECT_FALSE(Db::instance().isOpen());
    QFile file(pathOf("ilvara.db"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), junk);
    EXPECT_FALSE(QFile::exists(pathOf("ilvara.db-journal")));
}

TEST_F(DbTest, KeyValueEntries)
{
    EXPECT_EQ(Db::instance().get("never"), std::nullopt);
    Db::instance().put("catalogue_synced_at", "a");
    Db::instance().put("catalogue_synced_at", "b");
    EXPECT_EQ(Db::instance().get("catalogue_synced_at"), "b");
    // The second put replaced the row, and opening the file adds no kv rows of its own.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM kv").toInt(), 1);
}

TEST_F(DbTest, DeletingASaleDeletesItsLines)
{
    db().execute("INSERT INTO sales (offline_uuid, created_at) VALUES ('u1', '2025-01-01T00:00:00.000')");
    db().execute("INSERT INTO sale_items (sale_local_id, name) VALUES (1, 'a'), (1, 'b')");
    db().execute("DELETE FROM sales WHERE local_id = 1");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM sale_items").toInt(), 0);
}

TEST_F(DbTest, CloseAndReopenKeepsTheData)
{
    Db::instance().put("k", "v");
    Db::instance().close();
    EXPECT_FALSE(Db::instance().isOpen());
    // No explicit reopen is needed: get opens the file again after close.
    EXPECT_EQ(Db::instance().get("k"), "v");
}

// Every start opens the file: one that is up to date must not wait for the
// disk at all, and a download's paused merging is still put back.
TEST_F(DbTest, OpeningAFileAlreadyUpToDateWritesNothing)
{
    Db::instance().put("k", "v");
    Db::instance().close();
    const auto bytes = [this] {
        QFile file(pathOf("ilvara.db"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // The lambda gives an empty array when the file can't be read, and two failed reads would
    // compare equal below.
    ASSERT_FALSE(before.isEmpty());
    Db::instance().reopen();
    Db::instance().close();
    EXPECT_EQ(bytes(), before) << "SQLite counts every commit in the file's header";

    // FTS5 takes settings as inserts into the column named after the table. Zero turns automatic
    // merging off and is stored in the file, so it outlives the close; the next open must restore
    // 4.
    db().execute(QStringLiteral("INSERT INTO products_fts (products_fts, rank) VALUES ('automerge', 0)"));
    Db::instance().close();
    EXPECT_EQ(db().scalar("SELECT v FROM products_fts_config WHERE k = 'automerge'").toInt(), 4);
}

TEST_F(DbTest, WrapperRefusesNestedTransactionsAndRollsBackOnError)
{
    {
        sql::Transaction outer(db());
        // The refused inner transaction leaves the outer one open, so the insert below still
        // belongs to it and is undone with it.
        EXPECT_THROW(sql::Transaction inner(db()), sql::Error);
        db().execute("INSERT INTO kv (k, v) VALUES ('a', '1')");
        // not committed: rolled back when it goes out of scope
    }
    EXPECT_EQ(Db::instance().get("a"), std::nullopt);
    EXPECT_FALSE(db().inTransaction());

    sql::Batch batch;
    batch.add("INSERT INTO kv (k, v) VALUES (?, ?)", {"b", "2"});
    batch.add("INSERT INTO kv (k, v) VALUES (?, ?)", {"b", "dup"}); // primary key clash
    EXPECT_THROW(db().apply(batch), sql::Error);
    EXPECT_EQ(Db::instance().get("b"), std::nullopt); // the batch is all or nothing
}

TEST_F(DbTest, WrapperChecksArgumentCountsAndBindsValuesNotText)
{
    EXPECT_THROW(db().execute("INSERT INTO kv (k, v) VALUES (?, ?)", {"only one"}), sql::Error);
    // Pasted into the SQL, the quote would end the literal and the rest would run as a statement;
    // bound, it is just an odd key.
    const QString hostile = "x'); DROP TABLE sales; --";
    Db::instance().put(hostile, "still here");
    EXPECT_EQ(Db::instance().get(hostile), "still here");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sales'").toInt(), 1);
    try {
        db().execute("SELECT * FROM no_such_table");
        FAIL();
    } catch (const sql::Error &e) {
        EXPECT_EQ(e.message(), "no such table: no_such_table");
    }
}
