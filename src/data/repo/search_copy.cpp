#include "search_copy.h"

#include "db.h"
#include "sqlite/sql_error.h"

namespace
{
// Products read in one turn of the event loop while a copy is made.
constexpr int kPage = 2000;

// As LIKE sees a text: its UTF-8 up to the first NUL, with only ASCII letters
// folded to one case.
std::string folded(const QVariant &value)
{
    if (value.isNull())
        return {};
    std::string text = value.toString().toStdString();
    if (const size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}
} // namespace

SearchCopy::SearchCopy(QObject *parent)
    : QObject(parent)
{
    // Soon, not at once: a cashier typing, or a catalogue being written,
    // changes things again within moments.
    m_soon.setSingleShot(true);
    m_soon.setInterval(300);
    connect(&m_soon, &QTimer::timeout, this, &SearchCopy::refresh);
    m_nextPage.setSingleShot(true);
    m_nextPage.setInterval(0);
    connect(&m_nextPage, &QTimer::timeout, this, &SearchCopy::_readPage);
}

bool SearchCopy::answers(const QString &text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('%')) && !text.contains(QLatin1Char('_'))
        && !text.contains(QChar(0));
}

std::optional<std::vector<int64_t>> SearchCopy::find(
    const QString &text, std::optional<int64_t> categoryId, int64_t limit)
{
    if (!answers(text))
        return std::nullopt;
    if (!isCurrent()) {
        m_copy.reset();
        if (!m_making && !m_soon.isActive())
            m_soon.start();
        return std::nullopt;
    }
    const std::string needle = folded(text);
    const Copy &copy = *m_copy;
    std::vector<int64_t> ids;
    size_t from = 0;
    size_t entry = 0;
    while (limit < 0 || int64_t(ids.size()) < limit) {
        const size_t at = copy.texts.find(needle, from);
        if (at == std::string::npos)
            break;
        // The needle holds no NUL, so it lies within one product's texts.
        while (copy.entries[entry].end <= at)
            ++entry;
        const Entry &found = copy.entries[entry];
        if (!categoryId || found.categoryId == categoryId)
            ids.push_back(found.id);
        from = found.end;
    }
    return ids;
}

bool SearchCopy::isCurrent() const
{
    if (!m_copy)
        return false;
    const auto now = _generation();
    return now && *now == m_copy->made;
}

void SearchCopy::refresh()
{
    if (m_making)
        return;
    m_soon.stop();
    _readPage();
}

std::optional<SearchCopy::Generation> SearchCopy::_generation()
{
    Db &db = Db::instance();
    if (!db.isOpen())
        return std::nullopt;
    try {
        sql::Connection &connection = db.handle();
        return Generation {
            .openings = db.openings(),
            .changes = connection.scalar(QStringLiteral("SELECT n FROM temp.catalogue_changes")).toLongLong(),
            .dataVersion = connection.scalar(QStringLiteral("PRAGMA data_version")).toLongLong(),
        };
    } catch (const sql::Error &) {
        return std::nullopt; // a file without a catalogue
    }
}

void SearchCopy::_readPage()
{
    const auto now = _generation();
    if (m_making && now != m_making->made) {
        // Changed while it was being read: start again once things settle.
        m_making.reset();
        m_soon.start();
        return;
    }
    if (!now)
        return;
    const bool first = !m_making;
    if (first) {
        m_making.emplace();
        m_making->made = *now;
    }
    Copy &copy = *m_making;
    QString statement = QStringLiteral("SELECT id, name, sku, barcode, category_id FROM products "
                                       "INDEXED BY idx_products_search WHERE is_active = 1");
    QVariantList args;
    if (!first) {
        statement += QStringLiteral(" AND (name, id) > (?, ?)");
        args << copy.lastName << qlonglong(copy.lastId);
    }
    // The order a search gives: names as SQLite compares them, ties by id.
    statement += QStringLiteral(" ORDER BY name, id LIMIT ?");
    args << kPage;
    std::vector<sql::Row> rows;
    try {
        rows = Db::instance().handle().query(statement, args);
    } catch (const sql::Error &) {
        m_making.reset();
        return; // asked again by the next search that finds no copy
    }
    for (const sql::Row &row : rows) {
        const QVariant category = row.value(QStringLiteral("category_id"));
        for (const char *column : { "name", "sku", "barcode" }) {
            copy.texts += folded(row.value(QLatin1String(column)));
            copy.texts += '\0';
        }
        copy.entries.push_back(Entry { .id = row.value(QStringLiteral("id")).toLongLong(),
            .categoryId = category.isNull() ? std::nullopt : std::optional<int64_t>(category.toLongLong()),
            .end = copy.texts.size() });
    }
    if (!rows.empty()) {
        copy.lastName = rows.back().value(QStringLiteral("name")).toString();
        copy.lastId = rows.back().value(QStringLiteral("id")).toLongLong();
    }
    if (rows.size() == size_t(kPage)) {
        m_nextPage.start();
        return;
    }
    copy.lastName.clear();
    copy.texts.shrink_to_fit();
    copy.entries.shrink_to_fit();
    m_copy = std::move(m_making);
    m_making.reset();
    emit ready();
}
