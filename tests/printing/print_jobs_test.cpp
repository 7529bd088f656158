// Printing through ThermalPrinter: the configuration read for every job, the
// copies and the drawer, and each transport's messages.

#include "run_task.h"
#include <gtest/gtest.h>

#include <QCoroTimer>

#include "i18n.h"
#include "loopback_printer.h"
#include "platform/bluetooth_printing.h"
#include "platform/installed_printers.h"
#include "print_journal.h"
#include "printing_fixture.h"
#include "services/thermal_printer.h"

#include <QElapsedTimer>

namespace {

// A Bluetooth service that records what it is asked to do.
struct FakeBluetooth : BluetoothPrinting {
    bool on = true;
    QList<BluetoothDevice> paired;
    bool connectSucceeds = true;
    int failingWrite = 0; // 1-based; 0 for none
    QString error;        // thrown by write when set
    // Set by a successful connectTo and not cleared by the fake, so the connection lasts from job
    // to job until another printer is connected.
    QString connectedMac;
    // Every attempt, failed ones included.
    QStringList connects;
    // Refused jobs are kept here too; a job stopped by `error` is not, because the throw comes
    // first.
    QList<QByteArray> writes;
    // Refuses every write, where failingWrite refuses just one.
    bool failAll = false;
    int writeDelayMs = 0;
    // Writes under way now. Two can overlap only when writeDelayMs is above 0, since write
    // otherwise runs to its end without suspending.
    int writing = 0;
    int mostWritingAtOnce = 0;
    // How the printer answers status requests; none: it does not.
    std::optional<LoopbackPrinter::Mode> answers;
    // Recorded even when the fake gives no answer.
    QList<int> statusAsked;

    QCoro::Task<bool> isOn() override { co_return on; }
    QCoro::Task<QList<BluetoothDevice>> pairedDevices() override { co_return QList<BluetoothDevice>(paired); }
    // The check for an empty address keeps an empty `mac` from matching a fake that has not
    // connected yet.
    bool isConnected(const QString &mac) const override { return !connectedMac.isEmpty() && connectedMac == mac; }
    QCoro::Task<bool> connectTo(QString mac) override
    {
        connects.append(mac);
        // A failed attempt leaves the earlier connection as it was.
        if (connectSucceeds)
            connectedMac = mac;
        co_return connectSucceeds;
    }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        // Thrown inside a coroutine, so the error reaches the caller where the task is awaited.
        if (!error.isEmpty())
            throw BluetoothError(error);
        ++writing;
        mostWritingAtOnce = std::max(mostWritingAtOnce, writing);
        if (writeDelayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(writeDelayMs));
        // Lowered only after the delay, so a second write begun meanwhile would raise
        // mostWritingAtOnce to 2.
        --writing;
        writes.append(bytes);
        // After the append, the size is this write's number counted from 1. Clearing `writes`
        // starts the count again, and a failingWrite of 0 or less matches no write.
        co_return writes.size() != failingWrite && !failAll;
    }
    QCoro::Task<std::optional<quint8>> askStatus(int n, int) override
    {
        statusAsked.append(n);
        if (!answers)
            co_return std::nullopt;
        // Uses the loopback printer's status table, so both transports are tested against the same
        // answers.
        co_return quint8(LoopbackPrinter::statusByte(*answers, n));
    }
};

// Installed printers that keep every job, or fail with a given error.
struct FakeInstalledPrinters : InstalledPrinters {
    QList<std::pair<QString, QByteArray>> jobs;
    std::function<void()> fail;

    QStringList installed() override { return {QStringLiteral("Counter")}; }
    std::optional<QString> defaultPrinter() override { return QStringLiteral("Counter"); }
    void send(const QString &name, const QByteArray &bytes) override
    {
        // Runs before the job is kept, so a `fail` that throws leaves no trace in `jobs`.
        if (fail)
            fail();
        jobs.append({name, bytes});
    }
};

// Fixture that puts fakes in place of the Bluetooth and installed-printer services; network tests
// talk to a real LoopbackPrinter socket instead. The use functions save a configuration and the
// printer under test picks it up for its next job, so a test can switch printers between two jobs.
class PrintJobsTest : public PrefsTest {
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        auto fakeBluetooth = std::make_unique<FakeBluetooth>();
        // Taken before the move, which gives the fake away. The plain pointer lets tests steer and
        // inspect it, and must not be used after TearDown.
        bluetooth = fakeBluetooth.get();
        BluetoothPrinting::setInstance(std::move(fakeBluetooth));
        auto fakeInstalled = std::make_unique<FakeInstalledPrinters>();
        installed = fakeInstalled.get();
        InstalledPrinters::setInstance(std::move(fakeInstalled));
    }
    void TearDown() override
    {
        BluetoothPrinting::setInstance(nullptr);
        InstalledPrinters::setInstance(nullptr);
        PrefsTest::TearDown();
    }

    void useNetwork(quint16 port, int copies = 1, bool drawer = false)
    {
        PrinterConfig config;
        config.kind = PrinterKind::network;
        config.ip = QStringLiteral("127.0.0.1");
        config.port = port;
        config.copies = copies;
        config.drawer = drawer;
        config.save();
    }
    void useBluetooth(const QString &mac, int copies = 1, bool drawer = false)
    {
        PrinterConfig config;
        config.kind = PrinterKind::bluetooth;
        config.mac = mac;
        config.copies = copies;
        config.drawer = drawer;
        config.save();
    }
    // The same sample sale each time with only the payment method changed, so two calls with one
    // method can stand for the same receipt.
    static Receipt receipt(const QString &method)
    {
        Sale sale = sampleSale();
        sale.method = method;
        return makeReceipt(sampleShop(), sale, std::nullopt);
    }
    // Jobs report a failure in their PrintResult instead of throwing. Both Sent and Printed count
    // as no failure here, so tests that care about the difference look at the outcome itself.
    static QString failureOf(QCoro::Task<PrintResult> task)
    {
        const PrintResult result = runTask(std::move(task));
        return result.outcome == PrintOutcome::NotPrinted ? result.reason : QStringLiteral("(no failure)");
    }

    // One instance shared by all tests: limits changed in one test stay for the next unless they
    // are put back.
    ThermalPrinter &printer = ThermalPrinter::instance();
    FakeBluetooth *bluetooth = nullptr;
    FakeInstalledPrinters *installed = nullptr;
};

TEST_F(PrintJobsTest, WithoutAPrinterEveryJobSaysSo)
{
    const QString message = QStringLiteral("No printer set up yet — open Settings ▸ Printer.");
    EXPECT_EQ(failureOf(printer.testPage()), message);
    EXPECT_EQ(failureOf(printer.openDrawer()), message);
    EXPECT_EQ(failureOf(printer.printReceipt(receipt(QStringLiteral("cash")))), message);
    EXPECT_TRUE(installed->jobs.isEmpty());

    // The cashier reads it in the till's language.
    I18n::instance().setCode(QStringLiteral("ta"));
    // The language is shared state as well, so it goes back to English before the result is
    // checked.
    const QString tamil = failureOf(printer.testPage());
    I18n::instance().setCode(QStringLiteral("en"));
    EXPECT_EQ(tamil, QStringLiteral("இன்னும் அச்சுப்பொறி அமைக்கப்படவில்லை — அமைப்புகள் ▸ அச்சுப்பொறி என்பதைத் திறக்கவும்."));
}

TEST_F(PrintJobsTest, CopiesThenTheDrawerOnlyAfterACashSale)
{
    LoopbackPrinter loopback;
    useNetwork(loopback.port(), 2, true);
    // Built from the same receipt and saved configuration, so the copies can be compared byte for
    // byte.
    const QByteArray expected = printer.buildReceipt(receipt(QStringLiteral("cash")), printer.config());

    runTask(printer.printReceipt(receipt(QStringLiteral("cash"))));
    // Two copies and the drawer pulse arrive as three jobs, each on its own connection.
    ASSERT_TRUE(loopback.waitForJobs(3));
    EXPECT_EQ(loopback.jobs, (QList<QByteArray>{expected, expected, ThermalPrinter::drawerPulse()}));

    loopback.jobs.clear();
    runTask(printer.printReceipt(receipt(QStringLiteral("card"))));
    ASSERT_TRUE(loopback.waitForJobs(2));
    // waitForJobs returns as soon as two jobs are there; the extra time would let an unwanted
    // drawer pulse show up.
    LoopbackPrinter::settle();
    EXPECT_EQ(loopback.jobs.size(), 2);
    EXPECT_FALSE(loopback.jobs.contains(ThermalPrinter::drawerPulse()));

    // A copy count of 0 still prints one receipt.
    useNetwork(loopback.port(), 0, false);
    loopback.jobs.clear();
    runTask(printer.printReceipt(receipt(QStringLiteral("cash"))));
    ASSERT_TRUE(loopback.waitForJobs(1));
    LoopbackPrinter::settle();
    EXPECT_EQ(loopback.jobs.size(), 1);
}

TEST_F(PrintJobsTest, AFailedCopyStopsTheRestButTheDrawerStillOpensForTheCash)
{
    useBluetooth(QStringLiteral("00:11:22:33:44:55"), 3, true);
    // The first copy is refused, so copies two and three are not tried. The drawer pulse is then
    // write number 2 and goes through.
    bluetooth->failingWrite = 1;
    const PrintResult result = runTask(printer.printReceipt(receipt(QStringLiteral("cash"))));
    EXPECT_EQ(result.outcome, PrintOutcome::NotPrinted);
    EXPECT_EQ(result.reason, QStringLiteral("The printer refused the job."));
    ASSERT_EQ(bluetooth->writes.size(), 2); // the first copy, then the drawer
    EXPECT_EQ(bluetooth->writes[1], ThermalPrinter::drawerPulse());
    // The drawer has its own failure text, apart from the reason for the receipt.
    EXPECT_TRUE(result.drawerFailure.isEmpty());

    // A pulse that fails too is said.
    bluetooth->writes.clear();
    // No write has number -1, so the refusals now come from failAll alone and hit the pulse as
    // well.
    bluetooth->failingWrite = -1;
    bluetooth->failAll = true;
    const PrintResult both = runTask(printer.printReceipt(receipt(QStringLiteral("cash"))));
    EXPECT_EQ(both.outcome, PrintOutcome::NotPrinted);
    EXPECT_EQ(
        both.drawerFailure, QStringLiteral("The cash drawer did not open: The printer refused the job."));
}

TEST_F(PrintJobsTest, KitchenTicketIsSentOnceWhateverTheCopiesAndDrawer)
{
    LoopbackPrinter loopback;
    // Three copies and an open drawer are asked for here, and neither may affect a kitchen ticket.
    useNetwork(loopback.port(), 3, true);
    runTask(printer.printKitchenTicket({{QStringLiteral("Kottu"), 1, {}, {}}}, std::nullopt,
                                              QStringLiteral("Order"), QStringLiteral("Kitchen ticket")));
    ASSERT_TRUE(loopback.waitForJobs(1));
    LoopbackPrinter::settle();
    // An assertion, because the next line reads the first job.
    ASSERT_EQ(loopback.jobs.size(), 1);
    EXPECT_TRUE(loopback.jobs[0].contains("KITCHEN TICKET"));

    // A table name the printer cannot encode fails before anything is sent.
    loopback.jobs.clear();
    // The message quotes the whole printed line, the word Table together with the label, and not
    // just the letter that failed.
    const QString failure = failureOf(printer.printKitchenTicket({}, std::nullopt, QStringLiteral("Table"),
                                                                 QStringLiteral("Kitchen ticket"),
                                                                 QStringLiteral("\u0d85")));
    EXPECT_EQ(failure, QStringLiteral("The text \"Table \u0d85\" has characters the receipt printer cannot print."));
    LoopbackPrinter::settle();
    EXPECT_TRUE(loopback.jobs.isEmpty());
}

TEST_F(PrintJobsTest, BluetoothKeepsItsConnectionForTheNextJob)
{
    useBluetooth(QStringLiteral("00:11:22:33:44:55"));
    runTask(printer.testPage());
    runTask(printer.openDrawer());
    // Two jobs but one connect: the second finds the address still connected.
    EXPECT_EQ(bluetooth->connects, QStringList{QStringLiteral("00:11:22:33:44:55")});
    ASSERT_EQ(bluetooth->writes.size(), 2);
    EXPECT_EQ(bluetooth->writes[1], ThermalPrinter::drawerPulse());

    // Another printer chosen in the settings gets its own connection.
    useBluetooth(QStringLiteral("66:77:88:99:AA:BB"));
    // The saved address no longer matches the connected one, so a second connect follows.
    runTask(printer.testPage());
    EXPECT_EQ(bluetooth->connects.size(), 2);
}

TEST_F(PrintJobsTest, BluetoothFailures)
{
    useBluetooth(QStringLiteral("00:11:22:33:44:55"));
    // The three failures come from different places: connecting, a write that returns false, and a
    // write that throws.
    bluetooth->connectSucceeds = false;
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("Could not reach the printer. Is it on and paired?"));
    EXPECT_TRUE(bluetooth->writes.isEmpty());

    bluetooth->connectSucceeds = true;
    // The failed connect wrote nothing, so the next write is still number 1.
    bluetooth->failingWrite = 1;
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("The printer refused the job."));

    // failingWrite is still set, but write throws before it gets that far.
    bluetooth->error = QStringLiteral("The adapter was removed.");
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("Bluetooth error: The adapter was removed."));
}

TEST_F(PrintJobsTest, PairedPrintersNeedBluetoothOn)
{
    // The headset is expected back too: the list is not narrowed down to printers.
    bluetooth->paired = {{QStringLiteral("RPP02N"), QStringLiteral("00:11:22:33:44:55")},
                         {QStringLiteral("Headset"), QStringLiteral("66:77:88:99:AA:BB")}};
    EXPECT_EQ(runTask(printer.pairedPrinters()), bluetooth->paired);

    bluetooth->on = false;
    try {
        // Listing is not a print job, so its failure arrives as an exception and not as a
        // PrintResult.
        runTask(printer.pairedPrinters());
        FAIL() << "listed printers with Bluetooth off";
    } catch (const PrinterException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Turn Bluetooth on first."));
    }
}

TEST_F(PrintJobsTest, InstalledPrinterMessagesPassThrough)
{
    PrinterConfig config;
    config.kind = PrinterKind::windows;
    config.name = QStringLiteral("Counter");
    config.save();

    runTask(printer.testPage());
    ASSERT_EQ(installed->jobs.size(), 1);
    EXPECT_EQ(installed->jobs[0].first, QStringLiteral("Counter"));
    // The fake keeps the bytes it was given, so this shows that the transport adds and drops
    // nothing.
    EXPECT_EQ(installed->jobs[0].second, printer.buildTestPage(config));

    installed->fail = [] { throw InstalledPrinterError(QStringLiteral("The printer \"Counter\" refused the job.")); };
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("The printer \"Counter\" refused the job."));

    // In Tamil the known sentences are translated around the printer's own name; others pass as they are.
    I18n::instance().setCode(QStringLiteral("ta"));
    // The second name contains a quote itself: reading only up to the next quote would give A and
    // lose the rest of the name.
    const std::pair<QString, QString> inTamil[] = {
        { QStringLiteral("The printer \"Kasa 2\" refused the job."),
            QStringLiteral("\"Kasa 2\" அச்சுப்பொறி பணியை மறுத்தது.") },
        { QStringLiteral("Windows cannot find the printer \"A\"B\". Is it switched on and plugged in?"),
            QStringLiteral(
                "Windows ஆல் \"A\"B\" அச்சுப்பொறியைக் கண்டுபிடிக்க முடியவில்லை. அது இயக்கப்பட்டு இணைக்கப்பட்டுள்ளதா?") },
        { QStringLiteral("The spooler is busy."), QStringLiteral("The spooler is busy.") },
    };
    for (const auto &[english, tamil] : inTamil) {
        // The lambda keeps its own copy of the sentence, since the fake holds on to it beyond this
        // round of the loop.
        installed->fail = [message = english] { throw InstalledPrinterError(message); };
        EXPECT_EQ(failureOf(printer.testPage()), tamil);
    }
    I18n::instance().setCode(QStringLiteral("en"));

    // Anything else is not turned into a printer message by the transport.
    installed->fail = [] { throw std::logic_error("spooler crashed"); };
    try {
        // Calls send directly, so the test sees what the transport itself lets through.
        runTask(printer.send(QByteArray("x"), config));
        ADD_FAILURE() << "no failure";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "spooler crashed");
    }
    // The system's queue took the job; the printer behind it says nothing, so it is only sent.
    installed->fail = nullptr;
    const PrintResult sent = runTask(printer.testPage());
    EXPECT_EQ(sent.outcome, PrintOutcome::Sent);
}

// Starts every task at once and lets the event loop run until all have ended.
std::vector<PrintResult> runTogether(std::vector<QCoro::Task<PrintResult>> tasks, int ms = 30000)
{
    // An empty slot means the task is still running. The vector gets its full size at once because
    // each coroutine below keeps a reference to its slot, which growing would break.
    std::vector<std::optional<PrintResult>> results(tasks.size());
    // Takes the task by value so that it lives in the coroutine's own frame. QCoro tasks start at
    // once, so each call runs up to the first wait and carries on from the event loop, even though
    // the returned task is dropped.
    auto run = [](QCoro::Task<PrintResult> task, std::optional<PrintResult> &into) -> QCoro::Task<> {
        into = co_await std::move(task);
    };
    for (size_t i = 0; i < tasks.size(); ++i)
        run(std::move(tasks[i]), results[i]);
    QDeadlineTimer deadline(ms);
    const auto allDone = [&] {
        return std::all_of(results.begin(), results.end(), [](const auto &r) { return r.has_value(); });
    };
    // Everything runs on this thread, so the tasks move on only while events are processed. The
    // deadline keeps a stuck task from hanging the test.
    while (!allDone() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::vector<PrintResult> done;
    // A task that did not end in time gets the outcome None, which fails the caller's checks with
    // a readable reason.
    for (const auto &result : results)
        done.push_back(
            result.value_or(PrintResult { PrintOutcome::None, QStringLiteral("(still running)"), {} }));
    return done;
}

TEST_F(PrintJobsTest, TwoReprintsAtOnceToASlowPrinterRunOneAfterTheOtherInOrder)
{
    LoopbackPrinter loopback;
    // Slow answers keep the first job busy while the second is asked for; with a quick printer the
    // two might not overlap at all.
    loopback.answerDelayMs = 150;
    useNetwork(loopback.port());
    Receipt first = receipt(QStringLiteral("card"));
    first.copyLabel = QStringLiteral("FIRST");
    Receipt second = receipt(QStringLiteral("card"));
    second.copyLabel = QStringLiteral("SECOND");

    std::vector<QCoro::Task<PrintResult>> tasks;
    tasks.push_back(printer.printReceipt(first));
    tasks.push_back(printer.printReceipt(second));
    const std::vector<PrintResult> results = runTogether(std::move(tasks));
    EXPECT_EQ(results[0].outcome, PrintOutcome::Printed);
    EXPECT_EQ(results[1].outcome, PrintOutcome::Printed);
    ASSERT_TRUE(loopback.waitForJobs(2));
    // At most one connection was ever open, so the jobs did not overlap; the labels below show
    // that they also kept their order.
    EXPECT_EQ(loopback.mostOpenAtOnce, 1);
    EXPECT_TRUE(loopback.jobs[0].contains("*** FIRST ***"));
    EXPECT_TRUE(loopback.jobs[1].contains("*** SECOND ***"));
}

TEST_F(PrintJobsTest, AReceiptAskedForDuringAKitchenTicketWaitsItsTurn)
{
    LoopbackPrinter loopback;
    loopback.answerDelayMs = 150;
    useNetwork(loopback.port());
    std::vector<QCoro::Task<PrintResult>> tasks;
    // A different kind of job goes first, to show that tickets and receipts wait in the same
    // queue.
    tasks.push_back(printer.printKitchenTicket({ { QStringLiteral("Kottu"), 2, {}, {} } }, std::nullopt,
        QStringLiteral("Table 5"), QStringLiteral("Kitchen ticket"), QStringLiteral("5")));
    tasks.push_back(printer.printReceipt(receipt(QStringLiteral("card"))));
    const std::vector<PrintResult> results = runTogether(std::move(tasks));
    EXPECT_EQ(results[0].outcome, PrintOutcome::Printed);
    EXPECT_EQ(results[1].outcome, PrintOutcome::Printed);
    ASSERT_TRUE(loopback.waitForJobs(2));
    EXPECT_EQ(loopback.mostOpenAtOnce, 1);
    EXPECT_TRUE(loopback.jobs[0].contains("KITCHEN TICKET"));
    // The receipt that waited must match one built on its own, with nothing of the ticket mixed
    // in.
    EXPECT_EQ(loopback.jobs[1], printer.buildReceipt(receipt(QStringLiteral("card")), printer.config()));
}

TEST_F(PrintJobsTest, AJobPastItsTimeLimitIsNotPrintedAndTheNextOneRuns)
{
    // Answers each status request after two seconds: slower than the job may take.
    LoopbackPrinter loopback;
    loopback.answerDelayMs = 2000;
    useNetwork(loopback.port());
    NetworkPrinter::Limits patient;
    // Waiting for a status may now take 5 seconds, so it is the 500 ms job limit that ends the job
    // and not the status limit.
    patient.statusMs = 5000;
    printer.setNetworkLimits(patient);
    printer.setJobLimitMs(500);

    std::vector<QCoro::Task<PrintResult>> tasks;
    tasks.push_back(printer.testPage());
    tasks.push_back(printer.testPage());
    // Two jobs of about 500 ms, one after the other, take about a second. The 5 second bound below
    // leaves room for a slow machine.
    QElapsedTimer clock;
    clock.start();
    const std::vector<PrintResult> results = runTogether(std::move(tasks));
    // Put back before the checks, because the printer is shared with the other tests.
    printer.setJobLimitMs(ThermalPrinter::kJobLimitMs);
    printer.setNetworkLimits({});
    for (const PrintResult &result : results) {
        EXPECT_EQ(result.outcome, PrintOutcome::NotPrinted);
        EXPECT_EQ(result.reason, QStringLiteral("The printer did not finish the job in time."));
    }
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(PrintJobsTest, TwoBluetoothJobsAtOnceNeverShareTheConnection)
{
    useBluetooth(QStringLiteral("00:11:22:33:44:55"));
    // The delay makes write suspend, which gives the second job a chance to cut in.
    bluetooth->writeDelayMs = 200;
    std::vector<QCoro::Task<PrintResult>> tasks;
    tasks.push_back(printer.testPage());
    tasks.push_back(printer.openDrawer());
    const std::vector<PrintResult> results = runTogether(std::move(tasks));
    // The fake does not answer status requests: sent, never printed.
    EXPECT_EQ(results[0].outcome, PrintOutcome::Sent);
    EXPECT_EQ(results[1].outcome, PrintOutcome::Sent);
    // The drawer pulse waited for the test page to be written, and one connection served both.
    EXPECT_EQ(bluetooth->mostWritingAtOnce, 1);
    ASSERT_EQ(bluetooth->writes.size(), 2);
    EXPECT_EQ(bluetooth->writes[1], ThermalPrinter::drawerPulse());
    EXPECT_EQ(bluetooth->connects.size(), 1);
}

TEST_F(PrintJobsTest, BluetoothPrintersAreAskedTheirStatusAroundTheJob)
{
    useBluetooth(QStringLiteral("00:11:22:33:44:55"));
    bluetooth->answers = LoopbackPrinter::Mode::ready;
    const PrintResult printed = runTask(printer.testPage());
    EXPECT_EQ(printed.outcome, PrintOutcome::Printed);
    // Requests 1, 2 and 4 go out before the job and again after it; the second round is what
    // allows Printed instead of Sent.
    EXPECT_EQ(bluetooth->statusAsked, (QList<int> { 1, 2, 4, 1, 2, 4 }));

    bluetooth->answers = LoopbackPrinter::Mode::coverOpen;
    // Forgets the first page, so an empty list below means that nothing was sent with the cover
    // open.
    bluetooth->writes.clear();
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("The printer's cover is open."));
    EXPECT_TRUE(bluetooth->writes.isEmpty());

    // The drawer needs no paper and no closed cover: its pulse goes out, unconfirmed.
    const PrintResult drawer = runTask(printer.openDrawer());
    EXPECT_EQ(drawer.outcome, PrintOutcome::Sent);
    EXPECT_EQ(bluetooth->writes, (QList<QByteArray> { ThermalPrinter::drawerPulse() }));
}

TEST_F(PrintJobsTest, EveryJobIsJournalledAndOldEntriesGo)
{
    LoopbackPrinter loopback;
    useNetwork(loopback.port());
    Receipt sold = receipt(QStringLiteral("card"));
    // The number lastForSale looks the receipt up by, further down.
    sold.sale.localId = 41;
    runTask(printer.printReceipt(sold));
    // The mode changes between jobs to get three outcomes: printed while ready, not printed
    // without paper, and only sent when the printer gives no status.
    loopback.mode = LoopbackPrinter::Mode::paperOut;
    runTask(printer.printKitchenTicket({ { QStringLiteral("Kottu"), 1, {}, {} } }, std::nullopt,
        QStringLiteral("Table 5"), QStringLiteral("Kitchen ticket"), QStringLiteral("5")));
    loopback.mode = LoopbackPrinter::Mode::silent;
    runTask(printer.printReceipt(sold));

    PrintJournal &journal = PrintJournal::instance();
    // Newest first, so entries[2] is the first receipt and entries[0] the last.
    const std::vector<PrintJobEntry> entries = journal.recent();
    ASSERT_EQ(entries.size(), 3u);
    const QString at = QStringLiteral("127.0.0.1:%1").arg(loopback.port());
    EXPECT_EQ(entries[2].kind, QStringLiteral("receipt"));
    EXPECT_EQ(entries[2].reference, sold.reference());
    EXPECT_EQ(entries[2].saleLocalId, 41);
    EXPECT_EQ(entries[2].printer, at);
    EXPECT_EQ(entries[2].outcome, QStringLiteral("printed"));
    EXPECT_EQ(entries[1].kind, QStringLiteral("kitchen"));
    EXPECT_EQ(entries[1].tableLabel, QStringLiteral("5"));
    EXPECT_EQ(entries[1].outcome, QStringLiteral("not_printed"));
    EXPECT_EQ(entries[1].reason, QStringLiteral("The printer is out of paper."));
    EXPECT_EQ(entries[0].outcome, QStringLiteral("sent"));
    EXPECT_EQ(journal.lastForTable(QStringLiteral("kitchen"), QStringLiteral("5"))->id, entries[1].id);
    // Sale 41 was printed twice, and the later entry is the one returned.
    EXPECT_EQ(journal.lastForSale(QStringLiteral("receipt"), 41)->id, entries[0].id);

    const QDateTime now = QDateTime::currentDateTime();
    // Only the ticket refused for lack of paper counts; the receipt that was merely sent does not.
    EXPECT_EQ(journal.notPrintedBetween(now.addSecs(-3600), now.addSecs(3600)), 1);
    // A window that starts an hour from now holds no entries, so the start of the range is
    // respected too.
    EXPECT_EQ(journal.notPrintedBetween(now.addSecs(3600), now.addSecs(7200)), 0);

    // 30 days on, a new entry takes the old ones away.
    journal.record(PrintJobEntry { 0, now.addDays(30).addSecs(60), QStringLiteral("test"), {}, {}, {}, at,
        QStringLiteral("printed"), {} });
    // The three earlier entries are more than 30 days older than the new one, so it alone is left.
    EXPECT_EQ(journal.recent().size(), 1u);
}

} // namespace
