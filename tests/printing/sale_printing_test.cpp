// What the selling screens make of print jobs: the completed screen, the
// sale sheet and the tables screen against a network printer on 127.0.0.1
// that runs out of paper in the middle of service.

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include "cart.h"
#include "features/pos/kitchen_ticket.h"
#include "features/pos/sale_done_model.h"
#include "features/pos/sale_sheet_model.h"
#include "features/pos/tables_model.h"
#include "held_orders.h"
#include "i18n.h"
#include "loopback_printer.h"
#include "print_journal.h"
#include "printing_fixture.h"
#include "repo/sales_repo.h"
#include "run_task.h"
#include "services/printer_config.h"
#include "shop_type.h"
#include "support/sample_sales.h"

namespace
{

// Handles this thread's events until the condition holds or the time is up. Work that depends on
// the event loop would stand still in a plain sleep. The condition is asked once more at the end,
// so one that came true in the last round still counts.
template <typename Done> bool waitUntil(Done done, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Gives each test its own loopback printer and saves a printer configuration that points at it.
// Tests steer the outcome by setting the printer's mode before they print.
class SalePrintingTest : public PrefsTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the shop is loaded and the configuration is
        // saved. The printer is a member, so it is already constructed and its port can be asked
        // for.
        PrefsTest::SetUp();
        Shop::instance().load();
        PrinterConfig config;
        config.kind = PrinterKind::network;
        config.ip = QStringLiteral("127.0.0.1");
        config.port = printer.port();
        config.save();
    }

    // Returns the sale as the repository hands it back, not the local one, because the sale sheet
    // later loads it by its localId.
    Sale storedSale()
    {
        Sale sale = sample_sales::withLines({ sample_sales::line(QStringLiteral("Tea"), 2, 15000) });
        sale.method = QStringLiteral("card");
        return SalesRepo::instance().save(sale);
    }

    LoopbackPrinter printer;
};

TEST_F(SalePrintingTest, TheCompletedScreenSaysPrintedOnlyWhenThePrinterConfirmedIt)
{
    const Sale sale = storedSale();
    struct Case {
        LoopbackPrinter::Mode mode;
        PrintOutcome::Value state;
        QString status;
        QString button;
    };
    // Sent is a state of its own: the bytes went out but nothing confirmed the print. It offers
    // "Print again" just as Printed does; only NotPrinted keeps the plain "Print".
    const Case cases[] = {
        { LoopbackPrinter::Mode::ready, PrintOutcome::Printed, QStringLiteral("Printed"),
            QStringLiteral("Print again") },
        { LoopbackPrinter::Mode::silent, PrintOutcome::Sent,
            QStringLiteral("Sent to the printer. It does not say whether it printed."),
            QStringLiteral("Print again") },
        { LoopbackPrinter::Mode::paperOut, PrintOutcome::NotPrinted,
            QStringLiteral("The printer is out of paper."), QStringLiteral("Print") },
    };
    for (const Case &c : cases) {
        printer.mode = c.mode;
        // A new model for each case keeps the result of the previous print from satisfying the
        // checks.
        SaleDoneModel done;
        done.setSale(sale);
        done.printReceipt();
        // Printing goes on after printReceipt returns, so the state is read only once the model is
        // no longer busy.
        ASSERT_TRUE(waitUntil([&] { return !done.busy(); }));
        EXPECT_EQ(done.printState(), c.state) << c.status.toStdString();
        EXPECT_EQ(done.status(), c.status);
        EXPECT_EQ(done.printLabel(), c.button);
    }

    // The state is a value: a change of language translates the words and keeps the button.
    printer.mode = LoopbackPrinter::Mode::ready;
    SaleDoneModel done;
    done.setSale(sale);
    done.printReceipt();
    ASSERT_TRUE(waitUntil([&] { return !done.busy(); }));
    I18n::instance().setCode(QStringLiteral("si"));
    // The values are taken while Sinhala is active, and English is restored before anything is
    // compared.
    const QString again = done.printLabel();
    const bool printed = done.printed();
    const QString expected = t(QStringLiteral("Print again"));
    I18n::instance().setCode(QStringLiteral("en"));
    EXPECT_TRUE(printed);
    EXPECT_EQ(again, expected);
    // Without this check, a missing translation could pass, since both sides might then be the
    // same English text.
    EXPECT_NE(again, QStringLiteral("Print again"));
}

TEST_F(SalePrintingTest, TheSaleSheetShowsAReceiptThatDidNotPrintAndPrintsItAgain)
{
    const Sale sale = storedSale();
    printer.mode = LoopbackPrinter::Mode::coverOpen;
    {
        // The first model is gone before the sheet is created, so the sheet has to learn of the
        // failure from what was recorded for the sale.
        SaleDoneModel done;
        done.setSale(sale);
        done.printReceipt();
        ASSERT_TRUE(waitUntil([&] { return !done.busy(); }));
    }

    SaleSheetModel sheet;
    ASSERT_TRUE(sheet.load(*sale.localId));
    EXPECT_EQ(
        sheet.printProblem(), QStringLiteral("The receipt did not print: The printer's cover is open."));

    // No copy ever reached the printer, so this one is not a duplicate.
    printer.mode = LoopbackPrinter::Mode::ready;
    // Counting the jobs first lets the wait below ask for one more job than before, whatever the
    // failed attempt left behind.
    const qsizetype before = printer.jobs.size();
    sheet.printAgain();
    // The problem text clears when the print has succeeded; the next wait is for the job to show
    // up on the printer's side.
    ASSERT_TRUE(waitUntil([&] { return sheet.printProblem().isEmpty(); }));
    ASSERT_TRUE(printer.waitForJobs(before + 1));
    EXPECT_TRUE(printer.jobs.last().contains("Tea"));
    EXPECT_FALSE(printer.jobs.last().contains("DUPLICATE"));
    EXPECT_EQ(PrintJournal::instance().lastForSale(QStringLiteral("receipt"), *sale.localId)->outcome,
        QStringLiteral("printed"));
}

TEST_F(SalePrintingTest, AFailedKitchenTicketLeavesTheBillUnsentAndTheTablesScreenSaysSo)
{
    Cart cart;
    cart.addLine(sample_sales::line(QStringLiteral("Kottu"), 2, 120000));
    cart.setTable(QStringLiteral("5"));
    HeldOrderRepo::instance().hold(QStringLiteral("5"), std::nullopt, cart.toJson(), cart.totalCents());
    // Reads the repository on every call, so it sees changes made since the bill was held. When no
    // order has the label, it returns a default HeldOrder.
    const auto heldBill = [] {
        for (const HeldOrder &order : HeldOrderRepo::instance().all())
            if (order.label == QLatin1String("5"))
                return order;
        return HeldOrder {};
    };

    printer.mode = LoopbackPrinter::Mode::paperOut;
    // runTask returns only when the coroutine has ended, so the outcome can be checked straight
    // away. Running out of paper comes back as a result, not as an exception.
    const PrintResult failed = runTask(
        sendKitchenTicket({ { QStringLiteral("Kottu"), 2, {}, {} } }, std::nullopt, QStringLiteral("5")));
    EXPECT_EQ(failed.outcome, PrintOutcome::NotPrinted);
    EXPECT_FALSE(heldBill().sentToKitchenAt.has_value());

    TablesModel tables;
    tables.load();
    const QVariantList unprinted = tables.unprinted();
    // Must stop the test on a mismatch, because the next check reads the first entry.
    ASSERT_EQ(unprinted.size(), 1);
    EXPECT_EQ(unprinted[0].toMap().value(QStringLiteral("text")).toString(),
        QStringLiteral("The kitchen ticket for 5 did not print: The printer is out of paper."));
    // Row 0 is the bill for table 5, the only one this test has held so far. Its tile must not
    // show the kitchen mark after a failed ticket.
    EXPECT_FALSE(tables.orders()->data(tables.orders()->index(0), OrderTiles::KitchenRole).toBool());

    // Paper in, "Print again": the ticket prints from the bill and the bill is marked.
    printer.mode = LoopbackPrinter::Mode::ready;
    // Only the label is passed, so the quantity and name checked below, "2 x Kottu", have to come
    // from the held cart.
    tables.printKitchenAgain(QStringLiteral("5"));
    ASSERT_TRUE(waitUntil([&] { return !tables.printing(); }));
    EXPECT_TRUE(tables.unprinted().isEmpty());
    EXPECT_TRUE(tables.orders()->data(tables.orders()->index(0), OrderTiles::KitchenRole).toBool());
    ASSERT_FALSE(printer.jobs.isEmpty());
    EXPECT_TRUE(printer.jobs.last().contains("2 x Kottu"));
    EXPECT_TRUE(heldBill().sentToKitchenAt.has_value());

    // A printer that takes the ticket without confirming still counts as sent to the kitchen.
    HeldOrderRepo::instance().hold(QStringLiteral("6"), std::nullopt, cart.toJson(), cart.totalCents());
    printer.mode = LoopbackPrinter::Mode::silent;
    // No items are passed this time, yet the ticket goes out and the bill is marked.
    const PrintResult sent = runTask(sendKitchenTicket({}, std::nullopt, QStringLiteral("6")));
    EXPECT_EQ(sent.outcome, PrintOutcome::Sent);
    bool marked = false;
    // heldBill looks only for table 5, so the bill for table 6 is searched for here.
    for (const HeldOrder &order : HeldOrderRepo::instance().all())
        marked = marked || (order.label == QLatin1String("6") && order.sentToKitchenAt.has_value());
    EXPECT_TRUE(marked);
}

} // namespace
