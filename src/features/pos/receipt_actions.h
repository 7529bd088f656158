#pragma once

#include <optional>

#include <QCoroTask>
#include <QString>

#include "models/sale.h"
#include "print_outcome.h"

// What the selling screens do with the receipt of a stored sale: print it,
// save it as a PDF (and share that), text it to the customer. The completed
// screen and the sale sheet of the history both go through here.

// Prints the receipt, marked with `copyLabel` when given ("DUPLICATE"), and
// opens the drawer after a cash sale when that is switched on. What came of
// it, recorded in the print journal.
QCoro::Task<PrintResult> printSaleReceipt(Sale sale, std::optional<QString> copyLabel = std::nullopt);

// Saves the receipt as a PDF and, with `share`, hands it to the system's
// share sheet; without, tells the cashier where it went. The path of the file
// to use, or nothing when it could not be saved (the cashier is told why).
std::optional<QString> saveReceiptPdf(const Sale &sale, bool share);

bool hasCustomerPhone(const Sale &sale);

// Texts the receipt to the sale's customer and gives the sentence that says
// what came of it; a sale without a phone number sends nothing.
QCoro::Task<QString> smsReceipt(Sale sale);
