#pragma once

#include <optional>

#include <QCoroTask>
#include <QList>
#include <QString>

#include "held_orders.h"
#include "print_outcome.h"
#include "services/receipt.h"

// Prints a bill's kitchen ticket (titled "Kitchen ticket", under "Table n" or
// "Order"). The held bill of `table` is marked as sent to the kitchen only
// when the ticket printed or reached the printer.
QCoro::Task<PrintResult> sendKitchenTicket(
    QList<ReceiptLine> lines, std::optional<QString> note, std::optional<QString> table);

// The kitchen ticket of a held bill again, from what the bill holds now.
QCoro::Task<PrintResult> resendKitchenTicket(HeldOrder order);
