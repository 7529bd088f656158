/*
 * Writes print jobs to the print_jobs table and answers questions about them. Each write also
 * trims the table, counting back from the new entry's own time. The lookups take the highest id as
 * the newest job, whatever its `at`, while pruning and the period count compare `at` as ISO text,
 * so that text has to sort in time order. An object registers itself when made and clears itself
 * when destroyed; instance() reaches it in between.
 */
#include "print_journal.h"

#include "db.h"
#include "local_time.h"
#include "models/row_values.h"
#include "service_slot.h"

namespace
{
ServiceSlot<PrintJournal> registered;

// A null kind, printer, outcome or reason becomes an empty string, while a null reference, sale or
// table label stays unset, so callers can tell that there was none.
PrintJobEntry fromRow(const sql::Row &row)
{
    PrintJobEntry entry;
    entry.id = rowvalues::intOr(row, QStringLiteral("id"), 0);
    entry.at = rowvalues::requiredTime(row, QStringLiteral("at"));
    entry.kind = rowvalues::optionalText(row, QStringLiteral("kind")).value_or(QString());
    entry.reference = rowvalues::optionalText(row, QStringLiteral("reference"));
    entry.saleLocalId = rowvalues::optionalInt(row, QStringLiteral("sale_local_id"));
    entry.tableLabel = rowvalues::optionalText(row, QStringLiteral("table_label"));
    entry.printer = rowvalues::optionalText(row, QStringLiteral("printer")).value_or(QString());
    entry.outcome = rowvalues::optionalText(row, QStringLiteral("outcome")).value_or(QString());
    entry.reason = rowvalues::optionalText(row, QStringLiteral("reason")).value_or(QString());
    return entry;
}

QVariant orNull(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// `where` is joined into the SQL text as it stands: pass fixed conditions only, with one ? for
// each value in `args`.
std::optional<PrintJobEntry> newest(const QString &where, const QVariantList &args)
{
    const auto row = Db::instance().handle().queryOne(QStringLiteral("SELECT * FROM print_jobs WHERE ")
            + where + QStringLiteral(" ORDER BY id DESC LIMIT 1"),
        args);
    if (!row)
        return std::nullopt;
    return fromRow(*row);
}

} // namespace

PrintJournal::PrintJournal()
{
    registered.set(this);
}

PrintJournal::~PrintJournal()
{
    registered.clear(this);
}

PrintJournal &PrintJournal::instance()
{
    return registered.get("PrintJournal");
}

void PrintJournal::record(PrintJobEntry entry)
{
    if (!entry.at.isValid())
        entry.at = Clock::now();
    sql::Row row;
    row.set(QStringLiteral("at"), LocalTime::toIso(entry.at));
    row.set(QStringLiteral("kind"), entry.kind);
    row.set(QStringLiteral("reference"), orNull(entry.reference));
    row.set(QStringLiteral("sale_local_id"),
        entry.saleLocalId ? QVariant(qlonglong(*entry.saleLocalId)) : QVariant());
    row.set(QStringLiteral("table_label"), orNull(entry.tableLabel));
    row.set(QStringLiteral("printer"), entry.printer);
    row.set(QStringLiteral("outcome"), entry.outcome);
    row.set(QStringLiteral("reason"), entry.reason);
    Db::instance().handle().insert(QStringLiteral("print_jobs"), row);
    // An entry dated the 31st of a month removes those from before the same time on the 1st,
    // whatever the clock says now.
    prune(entry.at);
}

void PrintJournal::prune(const QDateTime &now)
{
    // The comparison is strict, so an entry exactly kKeepDays old stays.
    Db::instance().handle().execute(
        QStringLiteral("DELETE FROM print_jobs WHERE at < ?"), { LocalTime::toIso(now.addDays(-kKeepDays)) });
}

std::optional<PrintJobEntry> PrintJournal::lastForSale(const QString &kind, int64_t saleLocalId)
{
    return newest(QStringLiteral("kind = ? AND sale_local_id = ?"), { kind, qlonglong(saleLocalId) });
}

std::optional<PrintJobEntry> PrintJournal::lastForTable(const QString &kind, const QString &label)
{
    return newest(QStringLiteral("kind = ? AND table_label = ?"), { kind, label });
}

bool PrintJournal::anyDoneForSale(const QString &kind, int64_t saleLocalId)
{
    // The query selects the constant 1, so a null result can only mean that no row matched.
    return !Db::instance()
                .handle()
                .scalar(QStringLiteral(
                            "SELECT 1 FROM print_jobs WHERE kind = ? AND sale_local_id = ? AND outcome "
                            "IN ('printed', 'sent') LIMIT 1"),
                    { kind, qlonglong(saleLocalId) })
                .isNull();
}

int64_t PrintJournal::notPrintedBetween(const QDateTime &from, const QDateTime &to)
{
    // `from` is included and `to` is not, so a job on the boundary of two adjoining periods is
    // counted once.
    return Db::instance()
        .handle()
        .scalar(QStringLiteral(
                    "SELECT COUNT(*) FROM print_jobs WHERE outcome = 'not_printed' AND at >= ? AND at < ?"),
            { LocalTime::toIso(from), LocalTime::toIso(to) })
        .toLongLong();
}

std::vector<PrintJobEntry> PrintJournal::recent(int64_t limit)
{
    std::vector<PrintJobEntry> entries;
    for (const sql::Row &row : Db::instance().handle().query(
             QStringLiteral("SELECT * FROM print_jobs ORDER BY id DESC LIMIT ?"), { qlonglong(limit) }))
        entries.push_back(fromRow(row));
    return entries;
}
