#include "db.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "service_slot.h"
#include "sqlite/sql_error.h"

namespace {

const QString kProducts = QStringLiteral(R"(CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  sku TEXT,
  barcode TEXT,
  name TEXT NOT NULL,
  category_id INTEGER,
  price_cents INTEGER NOT NULL DEFAULT 0,
  cost_cents INTEGER NOT NULL DEFAULT 0,
  tax_rate REAL NOT NULL DEFAULT 0,
  stock REAL NOT NULL DEFAULT 0,
  track_stock INTEGER NOT NULL DEFAULT 1,
  unit TEXT,
  image_url TEXT,
  -- The size/colour matrix is kept whole, as the server sent it, rather than
  -- in a table of its own: the till only ever reads it for one product at a
  -- time, and a join is not worth a second synchronisation path.
  variants TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  updated_at TEXT
))");

const QString kCategories = QStringLiteral(R"(CREATE TABLE categories (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  sort INTEGER NOT NULL DEFAULT 0
))");

const QString kCustomers = QStringLiteral(R"(CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  address TEXT,
  credit_cents INTEGER NOT NULL DEFAULT 0,
  due_cents INTEGER NOT NULL DEFAULT 0,
  updated_at TEXT
))");

const QString kSales = QStringLiteral(R"(CREATE TABLE sales (
  local_id INTEGER PRIMARY KEY AUTOINCREMENT,
  offline_uuid TEXT NOT NULL UNIQUE,
  server_id INTEGER,
  invoice_no TEXT,
  customer_id INTEGER,
  customer_name TEXT,
  customer_phone TEXT,
  subtotal_cents INTEGER NOT NULL DEFAULT 0,
  discount_cents INTEGER NOT NULL DEFAULT 0,
  tax_cents INTEGER NOT NULL DEFAULT 0,
  rounding_cents INTEGER NOT NULL DEFAULT 0,
  total_cents INTEGER NOT NULL DEFAULT 0,
  paid_cents INTEGER NOT NULL DEFAULT 0,
  change_cents INTEGER NOT NULL DEFAULT 0,
  method TEXT NOT NULL DEFAULT 'cash',
  status TEXT NOT NULL DEFAULT 'completed',
  cashier TEXT,
  note TEXT,
  created_at TEXT NOT NULL,
  synced_at TEXT,
  pdf_path TEXT
))");

const QString kSaleItems = QStringLiteral(R"(CREATE TABLE sale_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  sale_local_id INTEGER NOT NULL REFERENCES sales(local_id) ON DELETE CASCADE,
  product_id INTEGER,
  variant_id INTEGER,
  name TEXT NOT NULL,
  qty REAL NOT NULL DEFAULT 1,
  price_cents INTEGER NOT NULL DEFAULT 0,
  discount_cents INTEGER NOT NULL DEFAULT 0,
  tax_rate REAL NOT NULL DEFAULT 0,
  total_cents INTEGER NOT NULL DEFAULT 0
))");

const QString kOutbox = QStringLiteral(R"(CREATE TABLE outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  ref TEXT,
  payload TEXT NOT NULL,
  tries INTEGER NOT NULL DEFAULT 0,
  last_error TEXT,
  created_at TEXT NOT NULL,
  next_try_at TEXT
))");

const QString kDocuments = QStringLiteral(R"(CREATE TABLE documents (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  title TEXT NOT NULL,
  ref TEXT,
  path TEXT NOT NULL,
  bytes INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
))");

const QString kSmsLog = QStringLiteral(R"(CREATE TABLE sms_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone TEXT NOT NULL,
  body TEXT NOT NULL,
  channel TEXT NOT NULL,
  status TEXT NOT NULL,
  error TEXT,
  ref TEXT,
  created_at TEXT NOT NULL
))");

const QString kKv = QStringLiteral(R"(CREATE TABLE kv (
  k TEXT PRIMARY KEY,
  v TEXT
))");

const QString kHeldOrders = QStringLiteral(R"(CREATE TABLE held_orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  label TEXT NOT NULL,
  seats INTEGER,
  note TEXT,
  payload TEXT NOT NULL,
  total_cents INTEGER NOT NULL DEFAULT 0,
  opened_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  sent_to_kitchen_at TEXT
))");

// Search and look-up helpers kept beside the versioned schema: made on every
// open, so a file keeps exactly the plain tables and version other readers know.
// The text index holds every trigram of name, SKU and barcode; the rows
// themselves stay in products.
const QString kSearch = QStringLiteral(R"(
CREATE VIRTUAL TABLE IF NOT EXISTS products_fts USING fts5(
  name, sku, barcode, content = 'products', content_rowid = 'id', tokenize = 'trigram case_sensitive 0');
-- A product's words go in only while the index does not hold it and come out
-- only while it does (products_fts_docsize has a row for each product held),
-- so no write puts them in twice or takes them out twice, and a record written
-- again with the same texts, as every catalogue download does, costs the
-- index nothing.
CREATE TRIGGER IF NOT EXISTS products_fts_insert AFTER INSERT ON products
WHEN NOT EXISTS (SELECT 1 FROM products_fts_docsize WHERE id = new.id) BEGIN
  INSERT INTO products_fts (rowid, name, sku, barcode) VALUES (new.id, new.name, new.sku, new.barcode);
END;
-- INSERT OR REPLACE takes the old row away without the delete trigger unless
-- recursive triggers are on, so its words leave here, first, when they change.
-- An INSERT OR IGNORE with new texts over an existing product would take them
-- out and keep the row: products are not written that way.
CREATE TRIGGER IF NOT EXISTS products_fts_replace BEFORE INSERT ON products BEGIN
  INSERT INTO products_fts (products_fts, rowid, name, sku, barcode)
    SELECT 'delete', id, name, sku, barcode FROM products
    WHERE id = new.id AND (name IS NOT new.name OR sku IS NOT new.sku OR barcode IS NOT new.barcode)
      AND EXISTS (SELECT 1 FROM products_fts_docsize WHERE id = new.id);
END;
CREATE TRIGGER IF NOT EXISTS products_fts_delete AFTER DELETE ON products
WHEN EXISTS (SELECT 1 FROM products_fts_docsize WHERE id = old.id) BEGIN
  INSERT INTO products_fts (products_fts, rowid, name, sku, barcode)
    VALUES ('delete', old.id, old.name, old.sku, old.barcode);
END;
CREATE TRIGGER IF NOT EXISTS products_fts_update AFTER UPDATE OF id, name, sku, barcode ON products
WHEN old.id IS NOT new.id OR old.name IS NOT new.name OR old.sku IS NOT new.sku OR old.barcode IS NOT new.barcode
BEGIN
  INSERT INTO products_fts (products_fts, rowid, name, sku, barcode)
    SELECT 'delete', old.id, old.name, old.sku, old.barcode
    WHERE EXISTS (SELECT 1 FROM products_fts_docsize WHERE id = old.id);
  INSERT INTO products_fts (rowid, name, sku, barcode)
    SELECT new.id, new.name, new.sku, new.barcode
    WHERE NOT EXISTS (SELECT 1 FROM products_fts_docsize WHERE id = new.id);
END;
CREATE INDEX IF NOT EXISTS idx_products_sku ON products(sku);
-- Everything a text search filters on, in name order: a search walks it and
-- reads a product's row only once the product is in the answer.
CREATE INDEX IF NOT EXISTS idx_products_search ON products(name, id, sku, barcode, category_id, is_active);
)");

bool exists(sql::Connection &connection, const QString &name)
{
    return !connection.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), { name })
                .isNull();
}

// A file whose products predate the index has them indexed once, when the
// index is made.
void addSearch(sql::Connection &connection)
{
    if (!exists(connection, QStringLiteral("products")))
        return; // a newer file without it is left as it is
    const bool fresh = !exists(connection, QStringLiteral("products_fts"));
    connection.executeScript(kSearch);
    if (fresh)
        connection.execute(QStringLiteral("INSERT INTO products_fts (products_fts) VALUES ('rebuild')"));
    // A download cut off (the till closed, the power gone) may have left
    // merging paused.
    Db::resumeSearchMerges(connection);
}

// Counts this connection's writes to what a search reads (a product added,
// removed, renamed, moved, withdrawn), so a copy of the catalogue kept in
// memory can tell it is out of date. Temporary: it lives with the connection
// and never reaches the file. A stock count going down with a sale is not
// counted.
const QString kCatalogueChanges = QStringLiteral(R"(
CREATE TEMP TABLE IF NOT EXISTS catalogue_changes (n INTEGER NOT NULL);
INSERT INTO catalogue_changes (n) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM catalogue_changes);
CREATE TEMP TRIGGER IF NOT EXISTS catalogue_added AFTER INSERT ON main.products BEGIN
  UPDATE catalogue_changes SET n = n + 1;
END;
CREATE TEMP TRIGGER IF NOT EXISTS catalogue_removed AFTER DELETE ON main.products BEGIN
  UPDATE catalogue_changes SET n = n + 1;
END;
CREATE TEMP TRIGGER IF NOT EXISTS catalogue_changed
AFTER UPDATE OF id, name, sku, barcode, category_id, is_active ON main.products BEGIN
  UPDATE catalogue_changes SET n = n + 1;
END;
)");

void watchCatalogue(sql::Connection &connection)
{
    if (exists(connection, QStringLiteral("products")))
        connection.executeScript(kCatalogueChanges);
}

// The print journal, kept beside the versioned schema like the search index:
// made on every open, so older files gain it and keep their version.
const QString kPrintJobs = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS print_jobs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  at TEXT NOT NULL,
  kind TEXT NOT NULL,
  reference TEXT,
  sale_local_id INTEGER,
  table_label TEXT,
  printer TEXT NOT NULL,
  outcome TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS idx_print_jobs_at ON print_jobs(at);
CREATE INDEX IF NOT EXISTS idx_print_jobs_sale ON print_jobs(sale_local_id);
CREATE INDEX IF NOT EXISTS idx_print_jobs_table ON print_jobs(table_label);
)");

void addPrintJournal(sql::Connection &connection)
{
    if (exists(connection, QStringLiteral("sales")))
        connection.executeScript(kPrintJobs); // a newer file without it is left as it is
}

ServiceSlot<Db> registered;
} // namespace

Db::Db()
{
    registered.set(this);
}

Db::~Db()
{
    registered.clear(this);
}

Db &Db::instance()
{
    return registered.get("Db");
}

const std::vector<std::pair<int, QStringList>> &Db::schema()
{
    static const std::vector<std::pair<int, QStringList>> versions = {
        {1,
         {
             kProducts,
             QStringLiteral("CREATE INDEX idx_products_barcode ON products(barcode)"),
             QStringLiteral("CREATE INDEX idx_products_name ON products(name)"),
             kCategories,
             kCustomers,
             QStringLiteral("CREATE INDEX idx_customers_phone ON customers(phone)"),
             kSales,
             QStringLiteral("CREATE INDEX idx_sales_synced ON sales(synced_at)"),
             QStringLiteral("CREATE INDEX idx_sales_created ON sales(created_at)"),
             kSaleItems,
             QStringLiteral("CREATE INDEX idx_sale_items_sale ON sale_items(sale_local_id)"),
             kOutbox,
             QStringLiteral("CREATE INDEX idx_outbox_kind ON outbox(kind)"),
             kDocuments,
             QStringLiteral("CREATE INDEX idx_documents_kind ON documents(kind)"),
             kSmsLog,
             kKv,
         }},
        {2,
         {
             kHeldOrders,
             QStringLiteral("CREATE UNIQUE INDEX idx_held_label ON held_orders(label)"),
         }},
    };
    return versions;
}

QString Db::path() const
{
    if (!m_path.isEmpty())
        return m_path;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/databases/ilvara.db");
}

void Db::setPath(const QString &path)
{
    close();
    m_path = path;
}

sql::Connection &Db::handle()
{
    if (m_connection)
        return *m_connection;
    const QString file = path();
    QDir().mkpath(QFileInfo(file).absolutePath());
    auto connection = _openConnection(file);
    {
        // One transaction: a new file waits for the disk once, not once for
        // each table, and a file already up to date writes nothing.
        sql::Transaction tx(*connection);
        _migrate(*connection);
        addSearch(*connection);
        addPrintJournal(*connection);
        tx.commit();
    }
    watchCatalogue(*connection);
    m_connection = std::move(connection);
    ++m_openings;
    return *m_connection;
}

void Db::resumeSearchMerges(sql::Connection &connection)
{
    // Nothing written when they are already as usual (an index never paused
    // holds no setting at all), so opening an up-to-date file writes nothing.
    const QVariant changed = connection.scalar(
        QStringLiteral("SELECT count(*) FROM products_fts_config "
                       "WHERE (k = 'automerge' AND v IS NOT 4) OR (k = 'crisismerge' AND v IS NOT 16)"));
    if (changed.toLongLong() == 0)
        return;
    // SQLite's own defaults.
    connection.execute(
        QStringLiteral("INSERT INTO products_fts (products_fts, rank) VALUES ('automerge', 4)"));
    connection.execute(
        QStringLiteral("INSERT INTO products_fts (products_fts, rank) VALUES ('crisismerge', 16)"));
}

bool Db::hasSearchIndex()
{
    try {
        auto probe = sql::Connection::open(QStringLiteral(":memory:"));
        probe->executeScript(QStringLiteral(
            "CREATE VIRTUAL TABLE probe USING fts5(x, tokenize = 'trigram case_sensitive 0');"));
        return true;
    } catch (const sql::Error &) {
        return false;
    }
}

std::unique_ptr<sql::Connection> Db::_openConnection(const QString &path)
{
    auto connection = sql::Connection::open(path);
    // Every open: foreign keys so that deleting a sale deletes its lines, and a
    // full sync so a committed sale survives a power cut.
    connection->executeScript(QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;"));
    // Room for the whole catalogue in memory, so searches do not reread it.
    connection->executeScript(QStringLiteral("PRAGMA cache_size = -32000;"));
    connection->setBusyTimeout(5000);
    return connection;
}

void Db::_migrate(sql::Connection &connection)
{
    const int current = connection.userVersion();
    if (current < kVersion) {
        for (const auto &[version, statements] : schema()) {
            if (version <= current || version > kVersion)
                continue;
            for (const QString &statement : statements)
                connection.executeScript(statement);
        }
    }
    if (current != kVersion)
        connection.setUserVersion(kVersion);
}

std::optional<QString> Db::get(const QString &key)
{
    const auto row = handle().queryOne(QStringLiteral("SELECT v FROM kv WHERE k = ?"), {key});
    if (!row)
        return std::nullopt;
    return row->value(QStringLiteral("v")).toString();
}

void Db::put(const QString &key, const QString &value)
{
    sql::Row row;
    row.set(QStringLiteral("k"), key);
    row.set(QStringLiteral("v"), value);
    handle().insert(QStringLiteral("kv"), row, sql::OnConflict::Replace);
}

void Db::close()
{
    m_connection.reset();
}
