/*
 * Takes a stored sale to the printer, to a PDF or to a text message, and turns failures along the
 * way into something the cashier can read. Printing and texting are coroutines that hand their
 * outcome back to the caller, while saving a PDF runs straight through and notifies the cashier
 * itself.
 */
#include "receipt_actions.h"

#include <QDir>
#include <QFileInfo>

#include "i18n.h"
#include "notifier.h"
#include "services/doc_store.h"
#include "services/docs.h"
#include "services/receipt.h"
#include "services/sms.h"
#include "services/thermal_printer.h"
#include "user_error.h"

// The sale and label are taken by value because the coroutine can outlive the caller's own objects
// while it waits.
QCoro::Task<PrintResult> printSaleReceipt(Sale sale, std::optional<QString> copyLabel)
{
    std::optional<Receipt> receipt;
    try {
        receipt = Docs::instance().receiptFor(sale, copyLabel);
    } catch (...) {
        // A receipt that cannot be built does not reach the printer; the reason travels back in
        // the result.
        co_return PrintResult { PrintOutcome::NotPrinted, userMessage(std::current_exception()), QString() };
    }
    co_return co_await ThermalPrinter::instance().printReceipt(std::move(*receipt));
}

std::optional<QString> saveReceiptPdf(const Sale &sale, bool share)
{
    QString path;
    try {
        const SavedFile file = Docs::instance().receiptPdf(Docs::instance().receiptFor(sale));
        // The public path is preferred when there is one, and the same path is shared, announced
        // and returned.
        path = file.publicPath.value_or(file.path);
    } catch (...) {
        Notifier::instance().notify(
            t(QStringLiteral("Could not save the PDF: {}"), { userMessage(std::current_exception()) }));
        return std::nullopt;
    }
    if (share) {
        // A failed share does not undo the save: the file is already written, so its path is still
        // returned.
        tellingFailures([&] {
            DocStore::instance().share(
                path, QString(), t(QStringLiteral("Receipt {}"), { sale.reference() }));
        });
    } else {
        Notifier::instance().notify(
            t(QStringLiteral("Saved to {}"), { QDir::toNativeSeparators(QFileInfo(path).absolutePath()) }));
    }
    return path;
}

bool hasCustomerPhone(const Sale &sale)
{
    // A number of only spaces counts as none. smsReceipt() relies on this check before it reads
    // the optional.
    return sale.customerPhone && !sale.customerPhone->trimmed().isEmpty();
}

QCoro::Task<QString> smsReceipt(Sale sale)
{
    if (!hasCustomerPhone(sale))
        co_return t(QStringLiteral("This sale has no customer phone number."));
    Sms &sms = Sms::instance();
    try {
        const SmsResult result = co_await sms.send(
            sms.receiptSent(sale.reference(), sale.totalCents), *sale.customerPhone, sale.offlineUuid);
        co_return result.detail.value_or(
            t(result.ok ? QStringLiteral("Message sent") : QStringLiteral("Message did not send")));
    } catch (...) {
        // Nothing may fail unheard, not even what the message service did not foresee.
        co_return userMessage(std::current_exception());
    }
}
