// The ESC/POS side of printing, given receipts made from the fuzz bytes:
// shop details, item names in any script, quantities, prices, both paper
// widths, local scripts as pictures on and off. Half the inputs go through
// the real receipt layout, the other half through a free roll of texts, rows
// (any split of the twelve columns, any style), rules, feeds and cuts. The
// bytes are then walked command by command (support/escpos_check.cpp).
#include <cstddef>
#include <cstdint>

#include <fuzzer/FuzzedDataProvider.h>

#include "amount_limits.h"
#include "escpos/roll.h"
#include "escpos/roll_encoder.h"
#include "printer_config.h"
#include "receipt.h"
#include "support/app_env.h"
#include "support/escpos_check.h"
#include "thermal_printer.h"

namespace
{

// Short texts keep the pictures, and so every run, quick.
constexpr size_t kLongestText = 48;

// Bytes that are not valid UTF-8 become replacement characters, so the layout gets a proper
// QString for any input. Once the input is used up this returns an empty string.
QString text(FuzzedDataProvider &in)
{
    const std::string bytes = in.ConsumeRandomLengthString(kLongestText);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Keeps a missing value apart from one that is present but empty, so both reach the layout.
std::optional<QString> maybeText(FuzzedDataProvider &in)
{
    return in.ConsumeBool() ? std::optional<QString>(text(in)) : std::nullopt;
}

// Both bounds are included and negative amounts are as likely as positive ones.
int64_t amount(FuzzedDataProvider &in)
{
    return in.ConsumeIntegralInRange<int64_t>(-limits::kMaxCents, limits::kMaxCents);
}

// Width and height are drawn separately, so text can be doubled in one direction only.
escpos::Style style(FuzzedDataProvider &in)
{
    escpos::Style s;
    s.bold = in.ConsumeBool();
    s.align = in.PickValueInArray({ escpos::Align::left, escpos::Align::center, escpos::Align::right });
    s.width = in.ConsumeIntegralInRange(1, 2);
    s.height = in.ConsumeIntegralInRange(1, 2);
    return s;
}

// Each field is drawn on its own, so the totals need not match the lines. The layout has to cope
// with a bill of no items whose total is negative.
QByteArray receipt(FuzzedDataProvider &in, const PrinterConfig &config)
{
    ShopProfile shop;
    shop.name = text(in);
    shop.address = text(in);
    shop.phone = text(in);
    shop.taxId = text(in);
    shop.footer = text(in);

    Sale sale;
    sale.offlineUuid = text(in);
    sale.invoiceNo = maybeText(in);
    sale.customerName = maybeText(in);
    sale.cashier = maybeText(in);
    sale.method = in.PickValueInArray({ "cash", "card", "credit", "qr", "other" });
    const int lines = in.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < lines; ++i) {
        SaleItem item;
        item.name = text(in);
        // Whole and fractional quantities are drawn separately, because a random floating-point
        // number would hardly ever be whole.
        item.qty = in.ConsumeBool() ? double(in.ConsumeIntegralInRange(-1000, 1000))
                                    : in.ConsumeFloatingPointInRange(-limits::kMaxQty, limits::kMaxQty);
        item.priceCents = amount(in);
        item.discountCents = amount(in);
        item.taxRate = in.ConsumeFloatingPointInRange(0.0, 100.0);
        sale.items.push_back(item);
    }
    sale.subtotalCents = amount(in);
    sale.discountCents = amount(in);
    sale.taxCents = amount(in);
    sale.roundingCents = in.ConsumeIntegralInRange<int64_t>(-99, 99);
    sale.totalCents = amount(in);
    sale.paidCents = amount(in);
    sale.changeCents = amount(in);
    // A fixed time instead of the clock, so the same input gives the same receipt and a failure
    // can be repeated.
    sale.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 7));
    if (in.ConsumeBool())
        sale.syncedAt = sale.createdAt;
    return ThermalPrinter::instance().buildReceipt(makeReceipt(shop, sale, maybeText(in)), config);
}

// Builds up to eight lines directly on the roll, reaching combinations that the receipt layout
// need not produce. It stops early when the input runs out, but the first line needs at least one
// byte left.
QByteArray roll(FuzzedDataProvider &in, const PrinterConfig &config)
{
    escpos::Roll roll;
    const int lines = in.ConsumeIntegralInRange(1, 8);
    for (int i = 0; i < lines && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            roll.text(text(in), style(in));
            break;
        case 1: {
            QList<escpos::Column> columns;
            // Each width is between 1 and what is left, so the columns add up to exactly twelve,
            // for example 5, then 4, then 3. When the input runs out, the last column takes the
            // whole remainder and ends the loop.
            int left = 12;
            while (left > 0) {
                const int width = in.remaining_bytes() > 0 ? in.ConsumeIntegralInRange(1, left) : left;
                columns.append({ text(in), width, style(in) });
                left -= width;
            }
            roll.row(columns);
            break;
        }
        case 2:
            roll.rule();
            break;
        case 3:
            // Reaches below zero and above 255, the most a single command byte can hold, so the
            // encoder meets both out-of-range cases.
            roll.feed(in.ConsumeIntegralInRange(-5, 300));
            break;
        default:
            roll.cut();
            break;
        }
    }
    // The same config value picks the paper here and the width given to the check afterwards, so
    // the two can't disagree.
    return escpos::encodeRoll(roll, config.paperMm == 58 ? escpos::Paper::mm58 : escpos::Paper::mm80,
        escpos::CapabilityProfile::load(), config.localScripts);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzenv::start(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Values are used up in the order they are drawn. Adding, removing or moving a draw changes
    // what every saved input means.
    FuzzedDataProvider in(data, size);
    PrinterConfig config;
    config.paperMm = in.ConsumeBool() ? 58 : 80;
    config.localScripts = in.ConsumeBool();
    const bool wholeReceipt = in.ConsumeBool();
    const QByteArray bytes = wholeReceipt ? receipt(in, config) : roll(in, config);
    // The second argument has to follow the configured paper: 384 for 58 and 576 for 80. A
    // mismatch would judge the bytes against the wrong width.
    checkEscpos(bytes, config.paperMm == 58 ? 384 : 576);
    return 0;
}
