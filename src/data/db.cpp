#include "db.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "service_slot.h"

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
    _migrate(*connection);
    m_connection = std::move(connection);
    return *m_connection;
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
    sql::Transaction tx(connection);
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
    tx.commit();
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
