/*
 * Turns receipts, kitchen tickets, test pages and drawer pulses into ESC/POS bytes and carries
 * them to an installed, network or Bluetooth printer. A build method fills an escpos::Roll and
 * _encode() renders it for the paper; the bytes then go through send(), which waits for the
 * printer's queue and runs _transport() under the time limit. printReceipt() and _job() stand
 * above that: they load the configuration, turn exceptions from building and sending into a
 * PrintResult and pass it to _record(). The capability profile and the queues live in the object,
 * while the scaled logo is shared by the whole process.
 */
#include "thermal_printer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <zint.h>

#include "escpos/roll.h"
#include "escpos/roll_encoder.h"
#include "escpos/text_fold.h"
#include "i18n.h"
#include "network_printer.h"
#include "platform/installed_printer_messages.h"
#include "platform/installed_printers.h"
#include "print_journal.h"
#include "printer_status.h"
#include "service_slot.h"
#include "user_error.h"

using escpos::Align;
using escpos::Column;
using escpos::Style;

namespace {

const Style plain;
const Style centred{false, Align::center, 1, 1};
const Style boldCentred{true, Align::center, 1, 1};
const Style heading{true, Align::center, 2, 2};
const Style right{false, Align::right, 1, 1};

constexpr int barcodeHeight = 70;

// ZBarcode_Delete also frees the vector hanging from the symbol, so _barcodeImage() has to finish
// reading the rectangles while the owning pointer is alive.
struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

// Holds the object that instance() hands out; the constructor fills the slot and the destructor
// empties it.
ServiceSlot<ThermalPrinter> registered;
} // namespace

ThermalPrinter::ThermalPrinter()
{
    registered.set(this);
}

ThermalPrinter::~ThermalPrinter()
{
    registered.clear(this);
}

ThermalPrinter &ThermalPrinter::instance()
{
    return registered.get("ThermalPrinter");
}

PrinterConfig ThermalPrinter::config() const
{
    return PrinterConfig::load();
}

void ThermalPrinter::saveConfig(const PrinterConfig &config) const
{
    config.save();
}

// Loaded on first use and then kept for the object's lifetime. If loading throws, m_caps stays
// empty and the next document tries again.
const escpos::CapabilityProfile &ThermalPrinter::_caps()
{
    if (!m_caps)
        m_caps = escpos::CapabilityProfile::load();
    return *m_caps;
}

// Only a stored width of exactly 58 selects the narrow paper; any other value is encoded for 80
// mm. buildReceipt() makes the same test, so its layout and the encoding agree.
QByteArray ThermalPrinter::_encode(const escpos::Roll &roll, const PrinterConfig &config)
{
    return escpos::encodeRoll(
        roll, config.paperMm == 58 ? escpos::Paper::mm58 : escpos::Paper::mm80, _caps(), config.localScripts);
}

// Lays the receipt out from top to bottom. Column widths are shares that add up to 12 in each row,
// such as 7 + 5 or 6 + 2 + 4, so a changed share needs a matching change in its neighbours.
// Optional details are left out when empty and take up no blank line.
QByteArray ThermalPrinter::buildReceipt(const Receipt &receipt, const PrinterConfig &config)
{
    const bool narrow = config.paperMm == 58;
    escpos::Roll roll;
    const ShopProfile &shop = receipt.shop;
    const Sale &sale = receipt.sale;

    _logo(roll, shop.logoPath, narrow ? 240 : 360);
    roll.text(shop.name, heading);
    for (const QString &detail : {shop.address, shop.phone, shop.taxId}) {
        if (!detail.trimmed().isEmpty())
            roll.text(detail, centred);
    }
    if (receipt.copyLabel)
        roll.text(QStringLiteral("*** ") + *receipt.copyLabel + QStringLiteral(" ***"), boldCentred);
    roll.rule();
    roll.row({ { receipt.reference(), 7, plain }, { receipt.when().mid(5), 5, right } });
    if (sale.cashier && !sale.cashier->isEmpty())
        roll.text(QStringLiteral("Served by ") + *sale.cashier);
    if (sale.customerName && !sale.customerName->isEmpty())
        roll.text(QStringLiteral("Customer: ") + *sale.customerName);
    roll.rule();

    for (const ReceiptLine &line : receipt.lines()) {
        // Narrow paper gives the name a line of its own, with quantity, unit price and line total
        // beneath it. Wide paper fits the item in one row and leaves out the unit price.
        if (narrow) {
            roll.text(line.name);
            roll.row({ { quantityText(line.qty) + QStringLiteral(" x ") + line.unitPrice, 7, plain },
                { line.lineTotal, 5, right } });
        } else {
            roll.row({ { line.name, 6, plain }, { quantityText(line.qty), 2, right },
                { line.lineTotal, 4, right } });
        }
    }
    roll.rule();

    for (const ReceiptTotal &total : receipt.totals()) {
        // The grand total is recognised by its exact label, so the text that totals() gives must
        // stay "TOTAL" for the row to be bold and its amount enlarged.
        const bool grand = total.label == QLatin1String("TOTAL");
        roll.row({ { total.label, 7, Style { grand, Align::left, 1, 1 } },
            { total.amount, 5, Style { grand, Align::right, grand ? 2 : 1, 1 } } });
    }

    if (receipt.pendingSync()) {
        roll.feed(1);
        roll.text(QStringLiteral("Offline sale - will sync"), centred);
    }
    const QString reference = receipt.reference();
    if (!reference.isEmpty()) {
        roll.feed(1);
        _barcode(roll, reference, narrow ? 320 : 460);
    }
    if (!shop.footer.trimmed().isEmpty())
        roll.text(shop.footer, centred);
    // The feed must come before the cut, so that the last printed lines are moved on before the
    // paper is severed.
    roll.feed(2);
    roll.cut();
    return _encode(roll, config);
}

// Quantities and names are printed without prices, as both the kitchen and the day-end summary use
// this layout. A missing or empty table, or a blank note, adds nothing to the roll, not even the
// note's rule.
QByteArray ThermalPrinter::buildKitchenTicket(const QList<ReceiptLine> &lines, const std::optional<QString> &note,
                                              const QString &subtitle, const QString &title,
                                              const std::optional<QString> &table, const PrinterConfig &config)
{
    escpos::Roll roll;
    roll.text(title.toUpper(), heading);
    roll.text(subtitle, centred);
    if (table && !table->isEmpty())
        roll.text(
            QStringLiteral("Table ") + *table, Style { true, Align::center, 2, 1 }, escpos::Folding::none);
    roll.rule();
    for (const ReceiptLine &line : lines)
        roll.text(
            quantityText(line.qty) + QStringLiteral(" x ") + line.name, Style { true, Align::left, 2, 1 });
    if (note && !note->trimmed().isEmpty()) {
        roll.rule();
        // The two-character break is tried first, so "a\r\nb" splits into two parts; with "\r"
        // ahead of it an empty line would appear between them.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString &part : note->split(lineBreak))
            roll.text(part);
    }
    roll.feed(2);
    roll.cut();
    return _encode(roll, config);
}

QByteArray ThermalPrinter::buildTestPage(const PrinterConfig &config)
{
    escpos::Roll roll;
    roll.text(QStringLiteral("Ilvara"), heading);
    roll.text(QStringLiteral("Printer test OK"), centred);
    roll.text(config.label(), centred, escpos::Folding::none);
    roll.feed(2);
    roll.cut();
    return _encode(roll, config);
}

QByteArray ThermalPrinter::drawerPulse()
{
    // The length is given explicitly because the third byte is zero: read as a C string, the pulse
    // would end after two bytes. The last two bytes count in units of 2 ms, so 0x19 is 25 × 2 = 50
    // ms and 0xfa is 250 × 2 = 500 ms.
    return QByteArray("\x1b\x70\x00\x19\xfa", 5);
}

namespace
{

// The worse of two outcomes of the copies of one document.
PrintOutcome::Value worse(PrintOutcome::Value a, PrintOutcome::Value b)
{
    // Relies on the order of PrintOutcome's values: a worse outcome must have the larger value, so
    // reordering them would change what several copies report.
    return std::max(a, b);
}

} // namespace

// The receipt is built once and the same bytes are sent for each copy. Every copy takes its own
// turn in the queue, so another job may print between two copies. The receipt is taken by value
// because the coroutine still reads it after suspending.
QCoro::Task<PrintResult> ThermalPrinter::printReceipt(Receipt receipt)
{
    const PrinterConfig config = this->config();
    const PrintTag tag { QStringLiteral("receipt"), receipt.reference(), receipt.sale.localId };
    PrintResult result;
    try {
        const QByteArray bytes = buildReceipt(receipt, config);
        // A stored count below one still prints the receipt once.
        const int copies = std::max(1, config.copies);
        result.outcome = PrintOutcome::Printed;
        // All copies use the configuration loaded at the start, so settings saved while one copy
        // prints do not redirect the next.
        const std::optional<PrinterConfig> given = config;
        for (int copy = 0; copy < copies; ++copy) {
            const PrintOutcome::Value outcome = co_await send(bytes, given);
            result.outcome = worse(result.outcome, outcome);
        }
        if (result.outcome == PrintOutcome::Sent)
            result.reason = t(QStringLiteral("Sent to the printer. It does not say whether it printed."));
    } catch (...) {
        // The later copies are not sent.
        result.outcome = PrintOutcome::NotPrinted;
        result.reason = userMessage(std::current_exception());
    }
    // Recorded before the drawer is tried; openDrawer() writes a journal entry of its own under
    // the same reference, so a drawer failure does not alter the receipt's entry.
    _record(tag, config, result);

    if (config.drawer && receipt.sale.method == QLatin1String("cash")) {
        const std::optional<QString> reference = receipt.reference();
        const PrintResult drawer = co_await openDrawer(reference);
        if (!drawer.reached())
            result.drawerFailure = t(QStringLiteral("The cash drawer did not open: {}"), { drawer.reason });
    }
    co_return result;
}

// The closure and _job() both use this object, so it has to outlive the returned task.
QCoro::Task<PrintResult> ThermalPrinter::printKitchenTicket(QList<ReceiptLine> lines,
    std::optional<QString> note, QString subtitle, QString title, std::optional<QString> table)
{
    // Not a coroutine itself: the job's inputs are copied into _job's frame.
    return _job(
        [this, lines, note, subtitle, title, table](const PrinterConfig &config) {
            return buildKitchenTicket(lines, note, subtitle, title, table, config);
        },
        PrintTag { QStringLiteral("kitchen"), std::nullopt, std::nullopt, table });
}

QCoro::Task<PrintResult> ThermalPrinter::printDayEnd(
    QList<ReceiptLine> lines, QString note, QString subtitle, QString title)
{
    return _job(
        [this, lines, note, subtitle, title](const PrinterConfig &config) {
            // No table is passed, so the summary has no table line; its note is split into lines
            // as a kitchen note is.
            return buildKitchenTicket(lines, note, subtitle, title, std::nullopt, config);
        },
        PrintTag { QStringLiteral("day_end") });
}

QCoro::Task<PrintResult> ThermalPrinter::testPage()
{
    return _job([this](const PrinterConfig &config) { return buildTestPage(config); },
        PrintTag { QStringLiteral("test") });
}

// The pulse does not depend on the configuration, which here only chooses the printer. The final
// true is despiteProblems, which lets the drawer open when the paper has run out.
QCoro::Task<PrintResult> ThermalPrinter::openDrawer(std::optional<QString> reference)
{
    return _job([](const PrinterConfig &) { return drawerPulse(); },
        PrintTag { QStringLiteral("drawer"), reference }, true);
}

// The shared path of every job except receipts, which need copies and the drawer. Building happens
// inside the try, so a document that cannot be laid out is reported and recorded like one that
// could not be sent.
QCoro::Task<PrintResult> ThermalPrinter::_job(
    std::function<QByteArray(const PrinterConfig &)> build, PrintTag tag, bool despiteProblems)
{
    const PrinterConfig config = this->config();
    PrintResult result;
    try {
        const QByteArray bytes = build(config);
        const std::optional<PrinterConfig> given = config;
        result.outcome = co_await send(bytes, given, despiteProblems);
        if (result.outcome == PrintOutcome::Sent)
            result.reason = t(QStringLiteral("Sent to the printer. It does not say whether it printed."));
    } catch (...) {
        result.outcome = PrintOutcome::NotPrinted;
        result.reason = userMessage(std::current_exception());
    }
    _record(tag, config, result);
    co_return result;
}

// Copies the tag and the result into one journal entry. The printer's name stays empty when none
// is configured, which is also the case in which send() refuses the job.
void ThermalPrinter::_record(const PrintTag &tag, const PrinterConfig &config, const PrintResult &result)
{
    PrintJobEntry entry;
    entry.kind = tag.kind;
    entry.reference = tag.reference;
    entry.saleLocalId = tag.saleLocalId;
    entry.tableLabel = tag.table;
    entry.printer = config.configured() ? config.label() : QString();
    entry.outcome = PrintOutcome::id(result.outcome);
    entry.reason = result.reason;
    try {
        PrintJournal::instance().record(entry);
    } catch (const std::exception &error) {
        // The cashier has the outcome already; only the record of it is lost.
        qWarning("The print journal could not record a %s job: %s", qPrintable(tag.kind), error.what());
    }
}

// The key names the destination only, so two configurations that differ in paper width or copies
// still share a queue. The prefixes keep an installed printer and a network printer apart even if
// their names read alike. Queues are created on first use and this code does not remove them, and
// being held by pointer they stay put as the map grows.
PrintQueue &ThermalPrinter::queueFor(const PrinterConfig &config)
{
    QString key;
    switch (config.kind) {
    case PrinterKind::windows:
        key = QStringLiteral("win:") + config.name.value_or(QString());
        break;
    case PrinterKind::network:
        key = QStringLiteral("net:") + config.ip.value_or(QString()) + QLatin1Char(':')
            + QString::number(config.port);
        break;
    case PrinterKind::bluetooth:
        // The till holds one Bluetooth connection, whichever printer it reaches.
        key = QStringLiteral("bt");
        break;
    }
    std::unique_ptr<PrintQueue> &queue = m_queues[key];
    if (!queue)
        queue = std::make_unique<PrintQueue>();
    return *queue;
}

// A printer that is not set up is refused before queueing, so the cashier does not wait behind
// other jobs to learn it. Failures leave as exceptions, which printReceipt() and _job() turn into
// results.
QCoro::Task<PrintOutcome::Value> ThermalPrinter::send(
    QByteArray bytes, std::optional<PrinterConfig> given, bool despiteProblems)
{
    const PrinterConfig config = given ? *given : this->config();
    if (!config.configured())
        throw PrinterException(t(QStringLiteral("No printer set up yet — open Settings ▸ Printer.")));

    // The turn must stay in a named variable: it is held until this coroutine ends, by return or
    // by exception, and only then may the next job for the printer start.
    const PrintQueue::Turn turn = co_await queueFor(config).turn();
    QCoro::Task<PrintOutcome::Value> transport = _transport(bytes, config, despiteProblems);
    // The limit is applied after the turn has come, so time spent waiting behind other jobs does
    // not count against this one.
    const PrintOutcome::Value outcome = co_await withTimeLimit(std::move(transport), m_jobLimitMs);
    co_return outcome;
}

// The name, address and port are used without a check here, since send() has already tested
// configured().
QCoro::Task<PrintOutcome::Value> ThermalPrinter::_transport(
    QByteArray bytes, PrinterConfig config, bool despiteProblems)
{
    switch (config.kind) {
    case PrinterKind::windows:
        // A plain call into the system's queue, which spools the job at once.
        try {
            InstalledPrinters::instance().send(*config.name, bytes);
        } catch (const InstalledPrinterError &error) {
            throw PrinterException(InstalledPrinterMessages::inTillLanguage(error.message()));
        }
        // The system's queue took the job; the printer itself says nothing to the till.
        co_return PrintOutcome::Sent;
    case PrinterKind::network: {
        // A copy of the limits is changed, so a drawer pulse that ignores problems does not make
        // later documents ignore them too.
        NetworkPrinter::Limits limits = m_networkLimits;
        limits.heedProblems = !despiteProblems;
        co_return co_await NetworkPrinter::send(*config.ip, config.port, bytes, limits);
    }
    case PrinterKind::bluetooth:
        break;
    }
    co_return co_await _bluetooth(bytes, config, despiteProblems);
}

// Asks for the status before and after writing, and claims Printed only when both answers are in
// and neither shows a failure. An existing connection to the same printer is reused, and none is
// closed here.
QCoro::Task<PrintOutcome::Value> ThermalPrinter::_bluetooth(
    QByteArray bytes, PrinterConfig config, bool despiteProblems)
{
    BluetoothPrinting &bluetooth = BluetoothPrinting::instance();
    const int statusMs = m_networkLimits.statusMs;
    const PrinterStatus::Ask ask = [&bluetooth, statusMs](int n) { return bluetooth.askStatus(n, statusMs); };
    try {
        if (!bluetooth.isConnected(*config.mac)) {
            if (!co_await bluetooth.connectTo(*config.mac))
                throw PrinterException(
                    t(QStringLiteral("Could not reach the printer. Is it on and paired?")));
        }
        const PrinterStatus before = co_await PrinterStatus::read(ask);
        // Stops before any byte is written, so a document is not begun on a printer that reports a
        // problem.
        if (before.problem != PrinterStatus::Problem::none && !despiteProblems)
            throw PrinterException(before.sentence());
        if (!co_await bluetooth.write(bytes))
            throw PrinterException(t(QStringLiteral("The printer refused the job.")));
        // Without a clean first answer a second one proves nothing about this job, so the result
        // is Sent. A reported problem gets this far only when despiteProblems is set.
        if (!before.answered || before.problem != PrinterStatus::Problem::none)
            co_return PrintOutcome::Sent;
        const PrinterStatus after = co_await PrinterStatus::read(ask);
        // Running near the end of the roll during the job still printed it.
        if (after.problem != PrinterStatus::Problem::none
            && after.problem != PrinterStatus::Problem::paperNearEnd)
            throw PrinterException(after.sentence());
        co_return after.answered ? PrintOutcome::Printed : PrintOutcome::Sent;
    } catch (const PrinterException &) {
        throw;
    } catch (const BluetoothError &error) {
        throw PrinterException(t(QStringLiteral("Bluetooth error: {}"), { error.message() }));
    } catch (const std::exception &error) {
        throw PrinterException(t(QStringLiteral("Bluetooth error: {}"), { QString::fromUtf8(error.what()) }));
    }
}

QCoro::Task<QList<BluetoothDevice>> ThermalPrinter::pairedPrinters()
{
    BluetoothPrinting &bluetooth = BluetoothPrinting::instance();
    try {
        if (!co_await bluetooth.isOn())
            throw PrinterException(t(QStringLiteral("Turn Bluetooth on first.")));
        co_return co_await bluetooth.pairedDevices();
    } catch (const PrinterException &) {
        throw;
    } catch (const BluetoothError &error) {
        throw PrinterException(t(QStringLiteral("Bluetooth error: {}"), { error.message() }));
    }
}

QString ThermalPrinter::_ascii(const QString &text)
{
    return escpos::foldToAscii(text);
}

// A missing or unreadable picture is skipped and the receipt prints without a logo; the kept
// picture is then left as it was.
void ThermalPrinter::_logo(escpos::Roll &roll, const std::optional<QString> &path, int width)
{
    if (!path || path->isEmpty())
        return;
    // Decoding and scaling the picture is most of a receipt's build time, so
    // the last result is kept until the file or the width changes.
    struct Scaled {
        QString path;
        QDateTime modified;
        // No real file has a size of -1, so the initial value cannot pass for a cached picture.
        qint64 bytes = -1;
        int width = 0;
        QImage image;
    };
    static Scaled last;
    const QFileInfo file(*path);
    if (last.path != *path || last.modified != file.lastModified() || last.bytes != file.size()
        || last.width != width) {
        QImage picture;
        if (!picture.load(*path) || picture.width() <= 0 || picture.height() <= 0)
            return;
        // Keeps the proportions: an 800 × 400 logo at width 360 becomes 180 high. The lower bound
        // matters for flat pictures, as 1000 × 1 at width 240 would round to a height of 0.
        const int height = std::max(1, int(std::lround(double(picture.height()) * width / picture.width())));
        last = {*path, file.lastModified(), file.size(), width,
                picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
    }
    roll.image(last.image);
}

// Draws zint's vector rectangles into a white picture, stretching each axis separately to fill the
// requested size.
QImage ThermalPrinter::_barcodeImage(const QString &text, int width)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol || width <= 0)
        return {};
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    // zint's own caption is switched off because _barcode() prints the text below the picture.
    symbol->show_hrt = 0;
    const QByteArray data = text.toUtf8();
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
        >= ZINT_ERROR)
        return {};
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return {};
    const zint_vector &vector = *symbol->vector;
    if (vector.width <= 0 || vector.height <= 0)
        return {};

    QImage picture(width, barcodeHeight, QImage::Format_RGB888);
    picture.fill(Qt::white);
    const double scaleX = double(width) / vector.width;
    const double scaleY = double(barcodeHeight) / vector.height;
    for (const zint_vector_rect *bar = vector.rectangles; bar; bar = bar->next) {
        const double x = bar->x * scaleX;
        const double y = bar->y * scaleY;
        const double w = bar->width * scaleX;
        const double h = bar->height * scaleY;
        const int left = std::max(0, int(std::lround(x)));
        const int top = std::max(0, int(std::lround(y)));
        // Both edges are rounded from their own positions, not from a rounded width, so
        // neighbouring bars neither overlap nor drift. At a scale of 1.6, a bar at 2 with width 2
        // spans 3.2 to 6.4 and fills columns 3 to 5; whatever starts at 4 begins in column 6.
        const int rightEdge = std::min(width - 1, int(std::lround(x + w)) - 1);
        const int bottom = std::min(barcodeHeight - 1, int(std::lround(y + h)) - 1);
        for (int row = top; row <= bottom; ++row) {
            // Rows are reached through scanLine() because QImage pads each to a multiple of four
            // bytes; a pixel takes three.
            uchar *line = picture.scanLine(row);
            for (int column = left; column <= rightEdge; ++column)
                std::fill_n(line + column * 3, 3, uchar(0));
        }
    }
    return picture;
}

void ThermalPrinter::_barcode(escpos::Roll &roll, const QString &text, int width)
{
    const QImage picture = _barcodeImage(text, width);
    if (!picture.isNull())
        roll.image(picture);
    // Printed whether or not the picture could be made, so the reference stays readable on paper.
    roll.text(text, centred);
}
