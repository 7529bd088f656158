// Printing through ThermalPrinter: the configuration read for every job, the
// copies and the drawer, and each transport's messages.

#include "run_task.h"
#include <gtest/gtest.h>

#include "i18n.h"
#include "loopback_printer.h"
#include "platform/bluetooth_printing.h"
#include "platform/installed_printers.h"
#include "printing_fixture.h"
#include "services/thermal_printer.h"

namespace {

// A Bluetooth service that records what it is asked to do.
struct FakeBluetooth : BluetoothPrinting {
    bool on = true;
    QList<BluetoothDevice> paired;
    bool connectSucceeds = true;
    int failingWrite = 0; // 1-based; 0 for none
    QString error;        // thrown by write when set
    QString connectedMac;
    QStringList connects;
    QList<QByteArray> writes;

    QCoro::Task<bool> isOn() override { co_return on; }
    QCoro::Task<QList<BluetoothDevice>> pairedDevices() override { co_return QList<BluetoothDevice>(paired); }
    bool isConnected(const QString &mac) const override { return !connectedMac.isEmpty() && connectedMac == mac; }
    QCoro::Task<bool> connectTo(QString mac) override
    {
        connects.append(mac);
        if (connectSucceeds)
            connectedMac = mac;
        co_return connectSucceeds;
    }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        if (!error.isEmpty())
            throw BluetoothError(error);
        writes.append(bytes);
        co_return writes.size() != failingWrite;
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
        if (fail)
            fail();
        jobs.append({name, bytes});
    }
};

class PrintJobsTest : public PrefsTest {
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        auto fakeBluetooth = std::make_unique<FakeBluetooth>();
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
    static Receipt receipt(const QString &method)
    {
        Sale sale = sampleSale();
        sale.method = method;
        return makeReceipt(sampleShop(), sale, std::nullopt);
    }
    static QString failureOf(QCoro::Task<> task)
    {
        try {
            runTask(std::move(task));
        } catch (const PrinterException &error) {
            return error.message();
        }
        return QStringLiteral("(no failure)");
    }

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
    const QString tamil = failureOf(printer.testPage());
    I18n::instance().setCode(QStringLiteral("en"));
    EXPECT_EQ(tamil, QStringLiteral("இன்னும் அச்சுப்பொறி அமைக்கப்படவில்லை — அமைப்புகள் ▸ அச்சுப்பொறி திறக்கவும்."));
}

TEST_F(PrintJobsTest, CopiesThenTheDrawerOnlyAfterACashSale)
{
    LoopbackPrinter loopback;
    useNetwork(loopback.port(), 2, true);
    const QByteArray expected = printer.buildReceipt(receipt(QStringLiteral("cash")), printer.config());

    runTask(printer.printReceipt(receipt(QStringLiteral("cash"))));
    ASSERT_TRUE(loopback.waitForJobs(3));
    EXPECT_EQ(loopback.jobs, (QList<QByteArray>{expected, expected, ThermalPrinter::drawerPulse()}));

    loopback.jobs.clear();
    runTask(printer.printReceipt(receipt(QStringLiteral("card"))));
    ASSERT_TRUE(loopback.waitForJobs(2));
    LoopbackPrinter::settle();
    EXPECT_EQ(loopback.jobs.size(), 2);
    EXPECT_FALSE(loopback.jobs.contains(ThermalPrinter::drawerPulse()));

    useNetwork(loopback.port(), 0, false);
    loopback.jobs.clear();
    runTask(printer.printReceipt(receipt(QStringLiteral("cash"))));
    ASSERT_TRUE(loopback.waitForJobs(1));
    LoopbackPrinter::settle();
    EXPECT_EQ(loopback.jobs.size(), 1);
}

TEST_F(PrintJobsTest, AFailedCopyStopsTheRestAndKeepsTheDrawerShut)
{
    useBluetooth(QStringLiteral("00:11:22:33:44:55"), 3, true);
    bluetooth->failingWrite = 1;
    EXPECT_EQ(failureOf(printer.printReceipt(receipt(QStringLiteral("cash")))),
              QStringLiteral("The printer refused the job."));
    EXPECT_EQ(bluetooth->writes.size(), 1);
}

TEST_F(PrintJobsTest, KitchenTicketIsSentOnceWhateverTheCopiesAndDrawer)
{
    LoopbackPrinter loopback;
    useNetwork(loopback.port(), 3, true);
    runTask(printer.printKitchenTicket({{QStringLiteral("Kottu"), 1, {}, {}}}, std::nullopt,
                                              QStringLiteral("Order"), QStringLiteral("Kitchen ticket")));
    ASSERT_TRUE(loopback.waitForJobs(1));
    LoopbackPrinter::settle();
    ASSERT_EQ(loopback.jobs.size(), 1);
    EXPECT_TRUE(loopback.jobs[0].contains("KITCHEN TICKET"));

    // A table name the printer cannot encode fails before anything is sent.
    loopback.jobs.clear();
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
    EXPECT_EQ(bluetooth->connects, QStringList{QStringLiteral("00:11:22:33:44:55")});
    ASSERT_EQ(bluetooth->writes.size(), 2);
    EXPECT_EQ(bluetooth->writes[1], ThermalPrinter::drawerPulse());

    // Another printer chosen in the settings gets its own connection.
    useBluetooth(QStringLiteral("66:77:88:99:AA:BB"));
    runTask(printer.testPage());
    EXPECT_EQ(bluetooth->connects.size(), 2);
}

TEST_F(PrintJobsTest, BluetoothFailures)
{
    useBluetooth(QStringLiteral("00:11:22:33:44:55"));
    bluetooth->connectSucceeds = false;
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("Could not reach the printer. Is it on and paired?"));
    EXPECT_TRUE(bluetooth->writes.isEmpty());

    bluetooth->connectSucceeds = true;
    bluetooth->failingWrite = 1;
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("The printer refused the job."));

    bluetooth->error = QStringLiteral("The adapter was removed.");
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("Bluetooth error: The adapter was removed."));
}

TEST_F(PrintJobsTest, PairedPrintersNeedBluetoothOn)
{
    bluetooth->paired = {{QStringLiteral("RPP02N"), QStringLiteral("00:11:22:33:44:55")},
                         {QStringLiteral("Headset"), QStringLiteral("66:77:88:99:AA:BB")}};
    EXPECT_EQ(runTask(printer.pairedPrinters()), bluetooth->paired);

    bluetooth->on = false;
    try {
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
    EXPECT_EQ(installed->jobs[0].second, printer.buildTestPage(config));

    installed->fail = [] { throw InstalledPrinterError(QStringLiteral("The printer \"Counter\" refused the job.")); };
    EXPECT_EQ(failureOf(printer.testPage()), QStringLiteral("The printer \"Counter\" refused the job."));

    // In Tamil the known sentences are translated around the printer's own name; others pass as they are.
    I18n::instance().setCode(QStringLiteral("ta"));
    const std::pair<QString, QString> inTamil[] = {
        { QStringLiteral("The printer \"Kasa 2\" refused the job."),
            QStringLiteral("\"Kasa 2\" அச்சுப்பொறி பணியை மறுத்தது.") },
        { QStringLiteral("Windows cannot find the printer \"A\"B\". Is it switched on and plugged in?"),
            QStringLiteral(
                "Windows ஆல் \"A\"B\" அச்சுப்பொறியைக் கண்டுபிடிக்க முடியவில்லை. அது இயக்கப்பட்டு இணைக்கப்பட்டுள்ளதா?") },
        { QStringLiteral("The spooler is busy."), QStringLiteral("The spooler is busy.") },
    };
    for (const auto &[english, tamil] : inTamil) {
        installed->fail = [english] { throw InstalledPrinterError(english); };
        EXPECT_EQ(failureOf(printer.testPage()), tamil);
    }
    I18n::instance().setCode(QStringLiteral("en"));

    // Anything else is not turned into a printer message.
    installed->fail = [] { throw std::logic_error("spooler crashed"); };
    try {
        runTask(printer.testPage());
        ADD_FAILURE() << "no failure";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "spooler crashed");
    }
}

} // namespace
