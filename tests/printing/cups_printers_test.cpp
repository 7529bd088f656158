// Installed printers on Linux: a real CUPS server, started for these tests
// with its own configuration in a temporary folder, and a raw queue whose
// device is a socket printer listening on 127.0.0.1.

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QDir>

#include <cups/cups.h>

#include "run_task.h"
#include <gtest/gtest.h>

#include "loopback_printer.h"
#include "platform/cups_printers.h"
#include "platform/installed_printers.h"
#include "printing_fixture.h"
#include "services/thermal_printer.h"

namespace {

// One cupsd serves the whole suite, so queues and the default printer set by one test are still
// there for the next. Tests therefore use different queue names, and the check that there is no
// default must run before a test sets one.
class CupsPrintersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The path is kept short because a Unix socket address on Linux holds about 108 bytes, and
        // cups.sock is created inside this folder.
        dir = new QTemporaryDir(QStringLiteral("/tmp/ilvara-cups-XXXXXX"));
        // The backends run as the "lp" user and read the spooled jobs from here.
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                               | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // These are the folders named in cups-files.conf below, made before cupsd starts.
        for (const char *sub : {"spool", "tmp", "cache", "state", "log"})
            QDir(dir->path()).mkpath(QString::fromUtf8(sub));
        socketPath = dir->filePath(QStringLiteral("cups.sock"));
        // The server listens on the Unix socket alone, so it cannot clash with a CUPS already
        // running on the machine. No authentication and an open policy let lpadmin create queues
        // without a password.
        write(QStringLiteral("cupsd.conf"), QStringLiteral("Listen %1\n"
                                                           "LogLevel warn\n"
                                                           "Browsing No\n"
                                                           "WebInterface No\n"
                                                           "DefaultAuthType None\n"
                                                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                           "  </Limit>\n</Policy>\n")
                                                .arg(socketPath));
        // What cupsd writes goes under the temporary folder, while the backends and data files
        // come from the CUPS installed on the system.
        write(QStringLiteral("cups-files.conf"), QStringLiteral("ServerRoot %1\n"
                                                                "RequestRoot %1/spool\n"
                                                                "TempDir %1/tmp\n"
                                                                "CacheDir %1/cache\n"
                                                                "StateDir %1/state\n"
                                                                "ErrorLog %1/log/error_log\n"
                                                                "AccessLog %1/log/access_log\n"
                                                                "PageLog %1/log/page_log\n"
                                                                "ServerBin /usr/lib/cups\n"
                                                                "DataDir /usr/share/cups\n")
                                                     .arg(dir->path()));

        cupsd = new QProcess;
        cupsd->setProcessChannelMode(QProcess::ForwardedChannels);
        // With -f cupsd stays in the foreground. Otherwise it would fork, and the QProcess could
        // no longer stop the process that really serves.
        cupsd->start(QStringLiteral(CUPSD_PROGRAM),
                     {QStringLiteral("-f"), QStringLiteral("-c"), dir->filePath(QStringLiteral("cupsd.conf")),
                      QStringLiteral("-s"), dir->filePath(QStringLiteral("cups-files.conf"))});
        // The socket file is the sign that cupsd is listening. Running out of the 20 seconds is
        // not reported here: SetUp() looks for the file again and fails each test with the error
        // log.
        QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(socketPath) && !deadline.hasExpired() && cupsd->state() != QProcess::NotRunning)
            QThread::msleep(50);
        // Points libcups in this process at the private server; TearDownTestSuite() goes back to
        // the default with nullptr.
        cupsSetServer(socketPath.toLocal8Bit().constData());
    }

    static void TearDownTestSuite()
    {
        cupsSetServer(nullptr);
        // The process has to end before the folder is deleted, since its socket, logs and spool
        // are in there. It gets 15 seconds to stop by itself and is then killed.
        if (cupsd) {
            cupsd->terminate();
            if (!cupsd->waitForFinished(15000)) {
                cupsd->kill();
                cupsd->waitForFinished(5000);
            }
        }
        delete cupsd;
        cupsd = nullptr;
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(socketPath)) << "cupsd did not start: " << errorLog().toStdString();
    }

    static void write(const QString &name, const QString &text)
    {
        QFile file(dir->filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // Added to failure messages, because the reason a queue or job failed is usually known to
    // cupsd and not to the test.
    static QString errorLog()
    {
        QFile log(dir->filePath(QStringLiteral("log/error_log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QStringLiteral("(no log)");
    }

    // Runs lpadmin against our server.
    static void lpadmin(const QStringList &arguments)
    {
        // Error output is merged into standard output so that readAll() below has lpadmin's
        // complaint. A failed ASSERT leaves just this helper: the test is marked failed, but its
        // next line still runs.
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(LPADMIN_PROGRAM), QStringList{QStringLiteral("-h"), socketPath} + arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString() << errorLog().toStdString();
    }

    // The position of -E matters: after -p it enables the queue and lets it accept jobs, while
    // before -p it would ask for encryption. Without it the new queue rejects jobs, which is what
    // accepting = false is for.
    static void addQueue(const QString &name, quint16 port, bool accepting = true)
    {
        QStringList arguments{QStringLiteral("-p"), name, QStringLiteral("-v"),
                              QStringLiteral("socket://127.0.0.1:%1").arg(port)};
        if (accepting)
            arguments << QStringLiteral("-E");
        lpadmin(arguments);
    }

    // Static because SetUpTestSuite() has no test object. The pointers are deleted in
    // TearDownTestSuite(), so cupsd and the folder go at a known moment and not during static
    // destruction.
    static inline QTemporaryDir *dir = nullptr;
    static inline QProcess *cupsd = nullptr;
    static inline QString socketPath;
    CupsPrinters cups;
};

TEST_F(CupsPrintersTest, QueuesAndTheDefaultComeFromTheServer)
{
    EXPECT_EQ(cups.defaultPrinter(), std::nullopt);
    // No job is sent in this test, so nothing needs to listen on port 9.
    addQueue(QStringLiteral("counter"), 9);
    addQueue(QStringLiteral("kitchen"), 9);
    const QStringList names = cups.installed();
    EXPECT_TRUE(names.contains(QStringLiteral("counter"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("kitchen"))) << names.join(',').toStdString();
    // Adding queues does not make one of them the default; that takes lpadmin -d.
    EXPECT_EQ(cups.defaultPrinter(), std::nullopt);

    lpadmin({QStringLiteral("-d"), QStringLiteral("kitchen")});
    EXPECT_EQ(cups.defaultPrinter(), QStringLiteral("kitchen"));
}

TEST_F(CupsPrintersTest, ARawJobArrivesUnchanged)
{
    LoopbackPrinter printer;
    addQueue(QStringLiteral("till"), printer.port());
    // The length is given because the data contains a zero byte, where a plain C string would end.
    // The literal is split after \x10 since the C of "Caf" would otherwise be read as another hex
    // digit. The PostScript marker and the bytes above 0x7f are there to show up any filtering or
    // conversion on the way.
    QByteArray bytes("\x1b@\x1bt\x10" "Caf\xe9 \x00\xff\x80 %!PS-Adobe\n\x1dV0", 27);
    bytes += QByteArray(5000, '\x1b');
    cups.send(QStringLiteral("till"), bytes);
    // Sending only hands the job to cupsd; a backend delivers it later, hence the long wait.
    ASSERT_TRUE(printer.waitForJobs(1, 60000)) << errorLog().toStdString();
    EXPECT_EQ(printer.jobs[0].toHex(), bytes.toHex());
}

TEST_F(CupsPrintersTest, ThermalPrinterPrintsThroughTheInstalledPrinterPath)
{
    QTemporaryDir prefsDir;
    Prefs::instance().open(prefsDir.filePath(QStringLiteral("prefs.json")));
    InstalledPrinters::setInstance(std::make_unique<CupsPrinters>());

    LoopbackPrinter printer;
    addQueue(QStringLiteral("receipts"), printer.port());
    PrinterConfig config;
    config.kind = PrinterKind::windows;
    config.name = QStringLiteral("receipts");
    config.paperMm = 58;
    // printReceipt() is given no configuration, so it has to be saved before the call.
    config.save();

    const Receipt receipt = makeReceipt(sampleShop(), sampleSale(), std::nullopt);
    runTask(ThermalPrinter::instance().printReceipt(receipt));
    ASSERT_TRUE(printer.waitForJobs(1, 60000)) << errorLog().toStdString();
    // Building the receipt again with the same configuration gives the expected bytes, so this
    // compares the delivery and not the layout.
    EXPECT_EQ(printer.jobs[0], ThermalPrinter::instance().buildReceipt(receipt, config));
    InstalledPrinters::setInstance(nullptr);
}

TEST_F(CupsPrintersTest, FailuresUseTheInstalledPrinterMessages)
{
    try {
        cups.send(QStringLiteral("no-such-queue"), "x");
        ADD_FAILURE() << "printed to a queue that does not exist";
    } catch (const InstalledPrinterError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Windows cannot find the printer \"no-such-queue\". Is it switched on and plugged in?"));
    }

    // The queue exists but was added without -E, so this is a different failure from the unknown
    // name above.
    addQueue(QStringLiteral("closed"), 9, false);
    try {
        cups.send(QStringLiteral("closed"), "x");
        ADD_FAILURE() << "printed to a queue that rejects jobs";
    } catch (const InstalledPrinterError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The printer \"closed\" would not start the job."));
    }
}

} // namespace
