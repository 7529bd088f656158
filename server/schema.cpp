/*
 * Creates the server's tables and one index from a single SQL script, run at start-up before the
 * accounts are set up and the catalogue is seeded. Since each statement says IF NOT EXISTS, a
 * later start leaves existing tables and their rows as they are. For the same reason, a column
 * added to the script does not reach a database that already has the table; that needs a separate
 * ALTER TABLE.
 */
#include "schema.h"

#include "database.h"

namespace {

// Money is held as integer cents, while quantities, stock and tax rates are REAL. A sale_items row
// copies the name, price, cost and tax rate, so a later catalogue change does not alter a past
// sale, and its product_id is null for an open item. Other code leans on the keys: UNIQUE on
// offline_uuid and invoice_seq backs up the lookups in SalesBook::_record, and the (path, key)
// primary key is what INSERT OR IGNORE in ReplayStore::finish tests. The sales_created_at index
// serves the dashboard's day range.
constexpr const char *kTables = R"sql(
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value TEXT
);

CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  role TEXT NOT NULL,
  name TEXT NOT NULL,
  email TEXT UNIQUE,
  password_hash TEXT,
  pin_hash TEXT,
  -- 1 while the password or PIN is still the published demo one, so the
  -- start-up line may show it; a secret the operator chose is never shown.
  demo_secret INTEGER NOT NULL DEFAULT 0,
  abilities TEXT NOT NULL DEFAULT '[]',
  features TEXT NOT NULL DEFAULT '[]',
  business TEXT,
  business_type TEXT,
  retail_category TEXT,
  created_at TEXT NOT NULL
);

-- Only the SHA-256 of a token is kept; the token itself is known to the till alone.
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  device_name TEXT,
  created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS categories (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  sort INTEGER NOT NULL DEFAULT 0
);

-- amount_form says how amounts are written in the JSON the till downloads:
-- 'cents' (integer cents), 'units' (a real number of rupees) or 'text' (a
-- decimal string). The till accepts all three; the demo data mixes them.
CREATE TABLE IF NOT EXISTS products (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  sku TEXT,
  barcode TEXT,
  category_id INTEGER REFERENCES categories(id),
  price_cents INTEGER NOT NULL,
  cost_cents INTEGER NOT NULL DEFAULT 0,
  tax_rate REAL NOT NULL DEFAULT 0,
  stock REAL NOT NULL DEFAULT 0,
  is_service INTEGER NOT NULL DEFAULT 0,
  unit TEXT,
  image_url TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  amount_form TEXT NOT NULL DEFAULT 'cents'
);

CREATE TABLE IF NOT EXISTS product_variants (
  id INTEGER PRIMARY KEY,
  product_id INTEGER NOT NULL REFERENCES products(id),
  label TEXT NOT NULL,
  label_key TEXT NOT NULL DEFAULT 'label',
  price_cents INTEGER NOT NULL,
  stock REAL NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS customers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  address TEXT,
  credit_cents INTEGER NOT NULL DEFAULT 0,
  due_cents INTEGER NOT NULL DEFAULT 0,
  amount_form TEXT NOT NULL DEFAULT 'cents',
  created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS sales (
  id INTEGER PRIMARY KEY,
  offline_uuid TEXT NOT NULL UNIQUE,
  invoice_seq INTEGER NOT NULL UNIQUE,
  invoice_number TEXT NOT NULL UNIQUE,
  user_id INTEGER REFERENCES users(id),
  customer_id INTEGER REFERENCES customers(id),
  method TEXT NOT NULL,
  subtotal_cents INTEGER NOT NULL,
  discount_cents INTEGER NOT NULL,
  tax_cents INTEGER NOT NULL,
  total_cents INTEGER NOT NULL,
  received_cents INTEGER NOT NULL,
  change_cents INTEGER NOT NULL,
  profit_cents INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS sales_created_at ON sales(created_at);

CREATE TABLE IF NOT EXISTS sale_items (
  id INTEGER PRIMARY KEY,
  sale_id INTEGER NOT NULL REFERENCES sales(id),
  product_id INTEGER,
  variant_id INTEGER,
  name TEXT NOT NULL,
  qty REAL NOT NULL,
  price_cents INTEGER NOT NULL,
  discount_cents INTEGER NOT NULL,
  cost_cents INTEGER NOT NULL,
  tax_rate REAL NOT NULL,
  total_cents INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS sms_messages (
  id INTEGER PRIMARY KEY,
  user_id INTEGER REFERENCES users(id),
  phone TEXT NOT NULL,
  message TEXT NOT NULL,
  ref TEXT,
  status TEXT NOT NULL,
  created_at TEXT NOT NULL
);

-- Attendance entries and quotations, kept as the till sent them.
CREATE TABLE IF NOT EXISTS records (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  user_id INTEGER REFERENCES users(id),
  payload TEXT NOT NULL,
  created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS web_tickets (
  ticket_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  target TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at TEXT
);

CREATE TABLE IF NOT EXISTS backups (
  id INTEGER PRIMARY KEY,
  user_id INTEGER REFERENCES users(id),
  kind TEXT NOT NULL,
  file_name TEXT NOT NULL,
  stored_as TEXT NOT NULL,
  bytes INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  created_at TEXT NOT NULL
);

-- The first answer to a POST that carried an Idempotency-Key header.
CREATE TABLE IF NOT EXISTS replayed_answers (
  path TEXT NOT NULL,
  key TEXT NOT NULL,
  status INTEGER NOT NULL,
  body TEXT NOT NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (path, key)
);
)sql";

} // namespace

// Must run before code that queries these tables. Calling it again on the same database changes
// nothing.
void Schema::apply(Database &db)
{
    // The script goes over in one call, with its "--" lines included, which SQLite skips as
    // comments.
    db.exec(kTables);
}
