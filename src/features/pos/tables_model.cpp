/*
 * Reads the held bills and, for each, the last kitchen print under its label, then hands the bills
 * to the tiles. Title, empty text and footer are worked out on each read from the shop type and
 * the bills in memory. load() is the one place that replaces the bills, and a kitchen reprint ends
 * by calling it, so the list of failed tickets is read afresh. The suggestion of a free table
 * number stands apart and uses only the bills passed to it.
 */
#include "tables_model.h"

#include <set>

#include <QPointer>
#include <QtDebug>

#include "app_config.h"
#include "clock.h"
#include "i18n.h"
#include "kitchen_ticket.h"
#include "notifier.h"
#include "print_journal.h"
#include "shop_type.h"

TablesModel::TablesModel(QObject *parent)
    : QObject(parent)
{
    // The wording depends on the language and on whether the shop has tables, so either change
    // makes QML read the properties again.
    connect(&I18n::instance(), &I18n::currentChanged, this, &TablesModel::changed);
    connect(&Shop::instance(), &Shop::currentChanged, this, &TablesModel::changed);
    // The tiles' texts follow the language, and the money's format the shop.
    connect(&I18n::instance(), &I18n::currentChanged, this, &TablesModel::_showTiles);
    connect(&Shop::instance(), &Shop::currentChanged, this, &TablesModel::_showTiles);
}

bool TablesModel::tables() const
{
    return Shop::instance().current().tables;
}

QString TablesModel::title() const
{
    return t(tables() ? QStringLiteral("Tables") : QStringLiteral("Held bills"));
}

QString TablesModel::emptyText() const
{
    return tables()
        ? t(QStringLiteral(
            "No tables are open. Start an order on the Sell screen and hold it against a table."))
        : t(QStringLiteral(
            "Nothing is on hold. Start a bill on the Sell screen and hold it to come back to it."));
}

QString TablesModel::footerText() const
{
    if (m_orders.empty())
        return QString();
    // Summed in whole cents and formatted once at the end: bills of 1050, 2500 and 450 give a
    // count of 3 and the money text for 4000 cents.
    int64_t sum = 0;
    for (const HeldOrder &order : m_orders)
        sum += order.totalCents;
    return t(tables() ? QStringLiteral("{} open") : QStringLiteral("{} on hold"),
               { qlonglong(m_orders.size()) })
        + QStringLiteral("  ·  ") + AppConfig::formatMoney(sum);
}

void TablesModel::_showTiles()
{
    // Passes the time of the last load, not the present, so redrawing for a new language or shop
    // leaves the ages as they were.
    m_tiles.show(m_orders, m_loadedAt);
}

void TablesModel::load()
{
    m_loading = true;
    emit changed();
    try {
        m_orders = HeldOrderRepo::instance().all();
        m_errorString.clear();
        m_unprinted.clear();
        for (const HeldOrder &order : m_orders) {
            // The journal is searched by label, and only the newest kitchen entry counts: a later
            // print that worked takes the bill off the list.
            const auto last = PrintJournal::instance().lastForTable(QStringLiteral("kitchen"), order.label);
            if (last && last->notPrinted())
                m_unprinted.emplace_back(order.label, last->reason);
        }
    } catch (const std::exception &error) {
        // The screen says so and offers to try again; it never spins for ever.
        qWarning("Reading the held bills failed: %s", error.what());
        // The bills may already be filled when a journal read throws, so both lists are emptied
        // and the error never stands beside half a result.
        m_orders.clear();
        m_unprinted.clear();
        m_errorString = t(QStringLiteral(
            "The held bills could not be read. Try again; if it keeps failing, restart the till."));
    }
    m_loadedAt = Clock::now();
    _showTiles();
    m_loading = false;
    emit changed();
}

QVariantList TablesModel::unprinted() const
{
    // The sentence is built on each read and so follows the current language; the reason is shown
    // as the journal gave it.
    QVariantList rows;
    for (const auto &[label, reason] : m_unprinted)
        rows.append(QVariantMap { { QStringLiteral("label"), label },
            { QStringLiteral("text"),
                t(QStringLiteral("The kitchen ticket for {} did not print: {}"), { label, reason }) } });
    return rows;
}

void TablesModel::printKitchenAgain(const QString &label)
{
    // One reprint at a time: a second tap while a ticket is on its way does nothing.
    if (m_printing.busy())
        return;
    for (const HeldOrder &order : m_orders) {
        if (order.label == label) {
            // The lambda captures a copy of the bill, so a reload that replaces m_orders can't
            // pull it away from the print. A label no longer held matches nothing and prints
            // nothing.
            m_printing.run([this, order] { return _printKitchenAgain(order); });
            return;
        }
    }
}

QCoro::Task<> TablesModel::_printKitchenAgain(HeldOrder order)
{
    // The result is told in either case, but the reload needs a screen that still exists.
    QPointer<TablesModel> self(this);
    const PrintResult result = co_await resendKitchenTicket(std::move(order));
    Notifier::instance().notify(
        result.outcome == PrintOutcome::Printed ? t(QStringLiteral("Sent to printer")) : result.reason);
    if (self)
        load();
}

const HeldOrder *TablesModel::orderAt(int index) const
{
    // The pointer given out below points into m_orders and holds only until the next load()
    // replaces the vector.
    if (index < 0 || index >= int(m_orders.size()))
        return nullptr;
    return &m_orders[size_t(index)];
}

std::optional<QString> suggestedTable(const std::vector<HeldOrder> &held)
{
    // Labels are compared as text: with "1", "2" and "4" held the answer is "3", while a label
    // such as "01" does not take up number 1.
    std::set<QString> labels;
    for (const HeldOrder &order : held)
        labels.insert(order.label);
    for (int number = 1; number <= 99; ++number) {
        if (!labels.contains(QString::number(number)))
            return QString::number(number);
    }
    return std::nullopt;
}
