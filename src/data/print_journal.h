#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "clock.h"

// One print job as the till recorded it: what was printed, on which printer,
// and what came of it. `outcome` is "printed", "sent" or "not_printed";
// `reason` is the sentence the cashier was shown (empty when it printed).
struct PrintJobEntry {
    int64_t id = 0;
    QDateTime at;
    QString kind; // "receipt", "kitchen", "day_end", "test", "drawer"
    std::optional<QString> reference;
    std::optional<int64_t> saleLocalId;
    std::optional<QString> tableLabel;
    QString printer;
    QString outcome;
    QString reason;

    bool notPrinted() const { return outcome == QLatin1String("not_printed"); }
};

// The print journal (table print_jobs): every job is recorded when it ends.
// Entries older than 30 days are removed as new ones are written.
class PrintJournal
{
public:
    static constexpr int kKeepDays = 30;

    // Made once by start-up; tests make their own. instance() is that object.
    PrintJournal();
    ~PrintJournal();
    static PrintJournal &instance();

    // Stores the entry (its `at` is now when not set) and prunes old ones.
    void record(PrintJobEntry entry);
    void prune(const QDateTime &now = Clock::now());

    // The newest job of this kind for a sale / for a held bill's label.
    std::optional<PrintJobEntry> lastForSale(const QString &kind, int64_t saleLocalId);
    std::optional<PrintJobEntry> lastForTable(const QString &kind, const QString &label);
    // Whether any job of this kind for the sale reached the printer (printed or sent).
    bool anyDoneForSale(const QString &kind, int64_t saleLocalId);
    int64_t notPrintedBetween(const QDateTime &from, const QDateTime &to);
    // Every entry, newest first (the most `limit`).
    std::vector<PrintJobEntry> recent(int64_t limit = 100);
};
