/*
 * Gathers today's figures from two sources and offers them to a view as tiles, an hourly series
 * and ready sentences. load() reads the till's own database first and only then awaits the server,
 * so local figures show while the shop-wide ones are still on their way; each source has its own
 * loading flag. The file exports share one coroutine that picks its work by Export kind, while the
 * printed day end has its own and updates the count of unprinted jobs afterwards. The day's range
 * is worked out from the clock at each use, never stored.
 */
#include "business_model.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

#include "app_config.h"
#include "clock.h"
#include "date_words.h"
#include "i18n.h"
#include "json_values.h"
#include "network/api.h"
#include "network/api_exception.h"
#include "notifier.h"
#include "on_worker.h"
#include "print_journal.h"
#include "repo/sales_repo.h"
#include "services/doc_store.h"
#include "services/docs.h"
#include "services/exports.h"
#include "services/receipt.h"
#include "services/thermal_printer.h"
#include "session.h"
#include "user_error.h"
#include "value_words.h"

namespace
{

QVariantMap tile(const QString &label, const QString &value, const QString &icon)
{
    return { { QStringLiteral("label"), label }, { QStringLiteral("value"), value },
        { QStringLiteral("icon"), icon } };
}

// An amount the server sent: a number of cents, any fraction cut off.
int64_t centsOf(const jsonvalues::Json &value)
{
    // Whole numbers skip the double below, which could not hold every value beyond 2^53 exactly.
    if (value.is_number_integer())
        return value.get<int64_t>();
    // 1250.9 becomes 1250; a null or a number sent as text falls through to 0.
    if (value.is_number())
        return int64_t(value.get<double>());
    return 0;
}

} // namespace

BusinessModel::BusinessModel(QObject *parent)
    : QObject(parent)
{
    // The getters build their words when read, so a new language or account needs only this
    // signal, not another load().
    connect(&I18n::instance(), &I18n::currentChanged, this, &BusinessModel::changed);
    connect(&Session::instance(), &Session::accountChanged, this, &BusinessModel::changed);
}

QPair<QDateTime, QDateTime> BusinessModel::_todayRange()
{
    const QDateTime midnight(Clock::now().date(), QTime(0, 0));
    // addDays() moves the date and keeps the local time of day, so the range ends at the next
    // midnight even when a clock change makes the day 23 or 25 hours long.
    return { midnight, midnight.addDays(1) };
}

QString BusinessModel::_day()
{
    return DateWords::printed(Clock::now().date(), QStringLiteral("dddd, d MMMM"));
}

QString BusinessModel::dayText() const
{
    return DateWords::shown(Clock::now().date(), QStringLiteral("dddd, d MMMM"));
}

QString BusinessModel::signedInText() const
{
    const Session &session = Session::instance();
    QString text = t(QStringLiteral("Signed in as {}"), { session.userName() });
    if (!session.role().isEmpty())
        text += QStringLiteral(" · ") + ValueWords::role(session.role());
    return text;
}

QVariantList BusinessModel::localTiles() const
{
    return { tile(t(QStringLiteral("Sales today")), QString::number(m_count), QStringLiteral("sell")),
        tile(t(QStringLiteral("Takings")), AppConfig::formatMoney(m_total), QStringLiteral("payments")),
        tile(t(QStringLiteral("Cash")), AppConfig::formatMoney(m_cash), QStringLiteral("till")),
        tile(t(QStringLiteral("Card / other")), AppConfig::formatMoney(m_other), QStringLiteral("card")) };
}

QVariantList BusinessModel::shopTiles() const
{
    // No tiles exactly when shopMessage() has something to say, so a view can show one or the
    // other.
    if (!m_hasShopFigures)
        return {};
    return { tile(t(QStringLiteral("Sales today")), m_shopCount, QStringLiteral("sell")),
        tile(t(QStringLiteral("Takings")), AppConfig::formatMoney(m_shopSales), QStringLiteral("payments")),
        tile(
            t(QStringLiteral("Profit")), AppConfig::formatMoney(m_shopProfit), QStringLiteral("trending-up")),
        tile(
            t(QStringLiteral("On credit")), AppConfig::formatMoney(m_shopCredit), QStringLiteral("people")) };
}

QString BusinessModel::shopMessage() const
{
    if (m_hasShopFigures)
        return QString();
    // m_lastError is empty before the first answer and when the reply was not a JSON object; both
    // get the general sentence.
    return m_lastError.isEmpty() ? t(QStringLiteral("Shop-wide figures are not available right now."))
                                 : m_lastError;
}

QVariantList BusinessModel::hourly() const
{
    QVariantList list;
    for (const int64_t cents : m_hourly)
        list << double(cents);
    return list;
}

double BusinessModel::hourlyMax() const
{
    // The array always has 24 entries, so there is always an element to read. Without takings the
    // result is 0, which a chart must not divide by.
    return double(*std::max_element(m_hourly.begin(), m_hourly.end()));
}

QString BusinessModel::hourlySummary() const
{
    // Of several equal hours the earliest wins, since max_element() returns the first.
    const auto busiest = std::max_element(m_hourly.begin(), m_hourly.end());
    if (*busiest == 0)
        return t(QStringLiteral("No sales yet today"));
    const int hour = int(busiest - m_hourly.begin());
    // Hour 9 reads 09:00–10:00; for hour 23 the remainder turns 24 into 0, giving 23:00–00:00.
    return t(QStringLiteral("Busiest hour {}:00–{}:00, {}"),
        { QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg((hour + 1) % 24, 2, 10, QLatin1Char('0')),
            AppConfig::formatMoney(*busiest) });
}

void BusinessModel::load()
{
    m_loadingWork.runAlongside([this] { return _load(); }, t(QStringLiteral("Loading the business figures")));
}

// This till's figures come from its own database at once; a failure to read
// them is said and the earlier figures stay.
void BusinessModel::_readLocal()
{
    tellingFailures([this] {
        const auto [from, to] = _todayRange();
        // Both queries finish before a member is assigned, so a query that fails leaves the
        // earlier figures whole.
        const std::map<QString, int64_t> totals = SalesRepo::instance().totalsBetween(from, to);
        const std::array<int64_t, 24> hours = SalesRepo::instance().takingsByHour(from, to);
        // at() throws when a key is missing, so totalsBetween() has to supply these four even on a
        // day without sales.
        m_count = totals.at(QStringLiteral("count"));
        m_total = totals.at(QStringLiteral("total"));
        m_cash = totals.at(QStringLiteral("cash"));
        m_other = totals.at(QStringLiteral("other"));
        m_hourly = hours;
        m_notPrinted = _notPrintedToday();
    });
    m_loading = false;
    emit changed();
    emit loadingChanged();
}

QCoro::Task<> BusinessModel::_load()
{
    QPointer<BusinessModel> self(this);
    _readLocal();
    if (m_shopLoading)
        co_return; // the answer on its way fills them in
    // Set before the first co_await, so a load() called during the wait refreshes the local
    // figures but sends no second request.
    m_shopLoading = true;
    emit loadingChanged();

    bool hasFigures = false;
    QString error;
    jsonvalues::Json figures;
    try {
        // The answer is kept in locals until the check on `self` below, because the model may be
        // gone when it arrives.
        figures = co_await Api::instance().get(QStringLiteral("/pos/dashboard"));
        hasFigures = figures.is_object();
    } catch (const ApiException &failure) {
        error = failure.offline() ? t(QStringLiteral("Shop-wide figures need a connection."))
                                  : failure.message();
    } catch (...) {
        error = userMessage(std::current_exception());
    }
    if (!self)
        co_return;

    // After a failure the old shop amounts stay in their members, but this flag hides them.
    m_hasShopFigures = hasFigures;
    m_lastError = error;
    if (hasFigures) {
        // The count is taken from "today_count", then from "count", and is a dash when neither
        // gives a text, so an unknown count is not shown as 0.
        const auto count = jsonvalues::textOf(jsonvalues::at(figures, "today_count"));
        m_shopCount = count
            ? *count
            : jsonvalues::textOf(jsonvalues::at(figures, "count")).value_or(QStringLiteral("—"));
        m_shopSales = centsOf(jsonvalues::at(figures, "today_sales"));
        m_shopProfit = centsOf(jsonvalues::at(figures, "profit"));
        m_shopCredit = centsOf(jsonvalues::at(figures, "credit"));
    }
    // Needs clearing after failures as well; left true, it would make every later load() stop
    // before asking the server.
    m_shopLoading = false;
    emit changed();
    emit loadingChanged();
}

QCoro::Task<> BusinessModel::_exportFile(Export kind)
{
    // Stays empty if anything throws, which decides below between the saved notice and the
    // failure. Nothing after the wait touches a member, so no QPointer is needed.
    std::optional<SavedFile> file;
    QString failure;
    try {
        // The rows are read here; the file is made and written on a worker.
        // (Tasks made before their co_await: GCC 12 miscompiles a co_await inside ?:.)
        std::optional<QCoro::Task<SavedFile>> making;
        const auto [from, to] = _todayRange();
        switch (kind) {
        case Export::SalesExcel:
            making.emplace(Exports::instance().salesExcelOnWorker(from, to));
            break;
        case Export::SalesCsv:
            making.emplace(Exports::instance().salesCsvOnWorker(from, to));
            break;
        case Export::StockCsv:
            making.emplace(Exports::instance().stockCsvOnWorker());
            break;
        case Export::DayEndPdf:
            making.emplace(_dayEndFile());
            break;
        }
        // Every Export kind has a case above that fills `making`; a new kind without one would
        // dereference an empty optional here.
        file = co_await *making;
    } catch (const std::exception &error) {
        failure = userMessage(error);
    }
    if (file)
        DocStore::instance().tellSaved(*file);
    else
        Notifier::instance().notify(failure);
}

QCoro::Task<SavedFile> BusinessModel::_dayEndFile()
{
    const auto [from, to] = _todayRange();
    auto reading = Exports::instance().salesRowsOnWorker(from, to);
    const ExportTable table = co_await reading;
    // The lambda takes its own copy of the table, leaving the coroutine's for the headers and
    // summary used in the report.
    auto writing = onWorker([table] { return table.textRows(); });
    const QList<QStringList> texts = co_await writing;
    auto making = Docs::instance().tableReportOnWorker(table.headers, texts, _day(), table.summary);
    co_return co_await making;
}

void BusinessModel::salesExcel()
{
    m_exporting.run([this] { return _exportFile(Export::SalesExcel); }, t(QStringLiteral("Sales")));
}

void BusinessModel::salesCsv()
{
    m_exporting.run([this] { return _exportFile(Export::SalesCsv); }, t(QStringLiteral("Sales")));
}

void BusinessModel::stockCsv()
{
    m_exporting.run([this] { return _exportFile(Export::StockCsv); }, t(QStringLiteral("Stock on hand")));
}

void BusinessModel::dayEndPdf()
{
    m_exporting.run([this] { return _exportFile(Export::DayEndPdf); }, t(QStringLiteral("Day-end summary")));
}

int64_t BusinessModel::_notPrintedToday()
{
    const std::pair<QDateTime, QDateTime> today = _todayRange();
    // A journal that cannot be read is only logged and counted as 0, so it blocks neither the
    // other figures nor the day-end ticket.
    try {
        return PrintJournal::instance().notPrintedBetween(today.first, today.second);
    } catch (const std::exception &error) {
        qWarning("The print journal could not be read: %s", error.what());
        return 0;
    }
}

QString BusinessModel::unprintedText() const
{
    if (m_notPrinted <= 0)
        return QString();
    return t(QStringLiteral("{} print jobs did not print today"), { QString::number(m_notPrinted) });
}

QString BusinessModel::_dayEndNote(
    const std::map<QString, int64_t> &totals, const QString &cashier, int64_t notPrinted)
{
    // A missing total prints as zero here, unlike in _readLocal(), where it is an error.
    const auto amount = [&](const char *key) {
        const auto found = totals.find(QString::fromLatin1(key));
        return AppConfig::formatMoney(found == totals.end() ? 0 : found->second);
    };
    // The five labels are padded to nine characters, "Cash" with five spaces and "Discount" with
    // one, so the values line up in a fixed-width font.
    QStringList lines { QStringLiteral("Takings  ") + amount("total"),
        QStringLiteral("Cash     ") + amount("cash"), QStringLiteral("Card     ") + amount("other"),
        QStringLiteral("Discount ") + amount("discount"), QStringLiteral("Cashier  ") + cashier };
    if (notPrinted > 0)
        lines.append(QStringLiteral("Unprinted ") + QString::number(notPrinted));
    return lines.join(QLatin1Char('\n'));
}

void BusinessModel::dayEndPrint()
{
    m_printing.runAlongside([this] { return _dayEndPrint(); }, t(QStringLiteral("Printing the day end")));
}

QCoro::Task<> BusinessModel::_dayEndPrint()
{
    QPointer<BusinessModel> self(this);
    // Named, not a structured binding: clang 14 cannot capture a binding in a lambda.
    const std::pair<QDateTime, QDateTime> today = _todayRange();
    std::map<QString, int64_t> totals;
    QString shopName;
    // Totals and shop name are read before anything is printed; if either fails, no ticket is
    // started.
    if (!tellingFailures([&] {
            totals = SalesRepo::instance().totalsBetween(today.first, today.second);
            shopName = ShopProfile::load().name;
        }))
        co_return;
    const auto count = totals.find(QStringLiteral("count"));
    // The number of sales is the ticket's only line; the amounts go into the note.
    const QList<ReceiptLine> lines { ReceiptLine {
        QStringLiteral("Sales"), double(count == totals.end() ? 0 : count->second), QString(), QString() } };
    // The unprinted count is taken before this ticket is sent, so the ticket cannot include
    // itself: after two failed jobs it says 2, and if it fails too, the screen then shows 3.
    const PrintResult result = co_await ThermalPrinter::instance().printDayEnd(lines,
        _dayEndNote(totals, Session::instance().userName(), _notPrintedToday()), _day(),
        shopName + QStringLiteral(" — Day end"));
    // Told before the check on `self`, since it uses no member: the cashier hears the outcome even
    // if the screen has closed.
    Notifier::instance().notify(
        result.outcome == PrintOutcome::Printed ? t(QStringLiteral("Sent to printer")) : result.reason);
    // A day end that did not print counts among today's.
    if (!self)
        co_return;
    m_notPrinted = _notPrintedToday();
    emit changed();
}
