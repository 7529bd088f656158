/*
 * Prints kitchen tickets and records on the held bill that the kitchen has one. A resend rebuilds
 * the lines from the held bill's stored cart and then goes through sendKitchenTicket(), so both
 * routes print and mark alike.
 */
#include "kitchen_ticket.h"

#include <QtDebug>

#include "cart.h"
#include "i18n.h"
#include "services/thermal_printer.h"
#include "user_error.h"

QCoro::Task<PrintResult> sendKitchenTicket(
    QList<ReceiptLine> lines, std::optional<QString> note, std::optional<QString> table)
{
    const QString subtitle = table ? t(QStringLiteral("Table {}"), { *table }) : t(QStringLiteral("Order"));
    const PrintResult result = co_await ThermalPrinter::instance().printKitchenTicket(
        lines, note, subtitle, t(QStringLiteral("Kitchen ticket")), table);
    if (table && result.reached()) {
        try {
            // A failure to mark is only logged, because the ticket is already with the printer and
            // the caller must still get the print's own result.
            HeldOrderRepo::instance().markSentToKitchen(*table);
        } catch (const std::exception &error) {
            qWarning("The held bill %s could not be marked as sent to the kitchen: %s", qPrintable(*table),
                error.what());
        }
    }
    co_return result;
}

QCoro::Task<PrintResult> resendKitchenTicket(HeldOrder order)
{
    // A temporary cart reads the stored bill, so the one on the sell screen is not touched. An
    // unreadable bill ends with NotPrinted and the reason, before the printer is asked.
    Cart cart;
    try {
        cart.loadJson(order.cart);
    } catch (...) {
        co_return PrintResult { PrintOutcome::NotPrinted, userMessage(std::current_exception()), QString() };
    }
    QList<ReceiptLine> lines;
    for (const SaleItem &item : cart.items())
        lines.append(ReceiptLine { item.name, item.qty, QString(), QString() });
    const std::optional<QString> note = cart.note();
    const std::optional<QString> table = order.label;
    const PrintResult result = co_await sendKitchenTicket(lines, note, table);
    co_return result;
}
