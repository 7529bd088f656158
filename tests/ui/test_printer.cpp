// The loopback printer, the stored printer settings and the CUPS server of TestPrinter.
#include "test_printer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "escpos_mnemonics.h"
#include "escpos_renderer.h"
#include "features/pos/receipt_actions.h"
#include "platform/installed_printers.h"
#include "prefs.h"
#include "repo/sales_repo.h"
#include "services/printer_config.h"
#include "services/thermal_printer.h"
#include "sync_wait.h"
#include "ui_support.h"

#include <cups/cups.h>

#include <map>

namespace
{

// cupsd with its configuration, spool and socket in a folder of its own, as
// the installed-printer tests run it. The socket's path must stay short.
struct TestCups {
    // Members are destroyed in reverse order, so the daemon object goes before the folder its
    // server works in.
    QTemporaryDir dir { QStringLiteral("/tmp/ilvara-ui-cups-XXXXXX") };
    QProcess daemon;
    QString socket;
};

// Null until the first startCups call and again after stopCups; startCups starts a daemon only
// while it is null.
TestCups *g_cups = nullptr;

// Runs from the application's destructor through qAddPostRoutine. It does nothing when no server
// was started.
void stopCups()
{
    if (!g_cups)
        return;
    // Back to the default server first, so later CUPS calls in this process do not go to a socket
    // that is about to disappear.
    cupsSetServer(nullptr);
    g_cups->daemon.terminate();
    // The daemon gets 15 seconds to end by itself before it is killed. It has to be gone before
    // the delete below, which also removes its folder.
    if (!g_cups->daemon.waitForFinished(15000)) {
        g_cups->daemon.kill();
        g_cups->daemon.waitForFinished(5000);
    }
    delete g_cups;
    g_cups = nullptr;
}

// The file is flushed and closed on return, so the daemon started afterwards reads the complete
// text. Failing to open or write it ends the test run.
void writeCupsFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("Could not write %s", qPrintable(path));
}

void startCupsDaemon()
{
    g_cups = new TestCups;
    qAddPostRoutine(stopCups);
    const QString root = g_cups->dir.path();
    // The backends run as the "lp" user and read the spooled jobs from here.
    QFile::setPermissions(root,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // These are the folders that cups-files.conf names below, so a change to one list needs the
    // same change in the other.
    for (const char *sub : { "spool", "tmp", "cache", "state", "log" })
        QDir(root).mkpath(QString::fromLatin1(sub));
    g_cups->socket = g_cups->dir.filePath(QStringLiteral("cups.sock"));
    // The server listens on the socket alone and opens no network port. The policy asks for no
    // authentication, which lets lpadmin add and delete queues without a password.
    writeCupsFile(g_cups->dir.filePath(QStringLiteral("cupsd.conf")),
        QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
            .arg(g_cups->socket));
    // A single arg call fills in every %1, so all the working paths lie under the temporary
    // folder; only the programs and data come from the system's CUPS.
    writeCupsFile(g_cups->dir.filePath(QStringLiteral("cups-files.conf")),
        QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                       "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                       "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
            .arg(root));
    g_cups->daemon.setProcessChannelMode(QProcess::ForwardedChannels);
    // With -f cupsd stays in the foreground. Otherwise it would fork, and the process held here
    // would not be the server that stopCups has to end.
    g_cups->daemon.start(QStringLiteral("/usr/sbin/cupsd"),
        { QStringLiteral("-f"), QStringLiteral("-c"), g_cups->dir.filePath(QStringLiteral("cupsd.conf")),
            QStringLiteral("-s"), g_cups->dir.filePath(QStringLiteral("cups-files.conf")) });
    // The socket file appearing is the sign that the server is up. It is looked for every 50 ms,
    // for at most 20 seconds.
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(g_cups->socket) && !deadline.hasExpired()
        && g_cups->daemon.state() != QProcess::NotRunning)
        QThread::msleep(50);
    if (!QFileInfo::exists(g_cups->socket))
        qFatal("cupsd did not start.");
    // The till asks the default server: this one, from now on.
    cupsSetServer(g_cups->socket.toLocal8Bit().constData());
}

// Runs one lpadmin command and ends the test run if it fails or takes over 30 seconds. The server
// is passed with -h because cupsSetServer affects only this process, not a child. Merged channels
// bring lpadmin's error text into the failure message.
void lpadmin(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/sbin/lpadmin"),
        QStringList { QStringLiteral("-h"), g_cups->socket } + arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("lpadmin %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
            process.readAll().constData());
}

} // namespace

TestPrinter &TestPrinter::instance()
{
    static TestPrinter *printer = new TestPrinter;
    return *printer;
}

void TestPrinter::start()
{
    // The printer object outlives a single test, so the mode and the jobs of the previous one are
    // reset here.
    m_printer.mode = LoopbackPrinter::Mode::ready;
    m_printer.jobs.clear();
    // Built from the defaults instead of loaded, unlike in the setters below, so that no earlier
    // test's copies or drawer setting is carried into this configuration.
    PrinterConfig config;
    config.kind = PrinterKind::network;
    config.ip = QStringLiteral("127.0.0.1");
    config.port = m_printer.port();
    config.save();
}

void TestPrinter::setMode(const QString &mode)
{
    static const std::map<QString, LoopbackPrinter::Mode> modes {
        { QStringLiteral("ready"), LoopbackPrinter::Mode::ready },
        { QStringLiteral("paperOut"), LoopbackPrinter::Mode::paperOut },
        { QStringLiteral("coverOpen"), LoopbackPrinter::Mode::coverOpen },
        { QStringLiteral("silent"), LoopbackPrinter::Mode::silent },
    };
    // at() throws on a name that is not in the map, so a misspelt mode does not pass unnoticed.
    m_printer.mode = modes.at(mode);
}

bool TestPrinter::lastJobContains(const QString &text) const
{
    // The job is searched as raw bytes. Characters outside Latin-1 do not survive the conversion,
    // so text in other scripts cannot be looked for this way.
    return !m_printer.jobs.isEmpty() && m_printer.jobs.last().contains(text.toLatin1());
}

int TestPrinter::lastJobCount(const QString &text) const
{
    // Overlapping matches count too: "--" is found twice in "---".
    return m_printer.jobs.isEmpty() ? 0 : int(m_printer.jobs.last().count(text.toLatin1()));
}

bool TestPrinter::jobIsDrawerPulse(int index) const
{
    // The whole job must equal the pulse, so a receipt that merely contains one does not count. An
    // index out of range gives false.
    return index >= 0 && index < m_printer.jobs.size()
        && m_printer.jobs[index] == ThermalPrinter::drawerPulse();
}

QString TestPrinter::lastJobBarcode() const
{
    if (m_printer.jobs.isEmpty())
        return {};
    const QString path = UiSupport::instance().homePath(QStringLiteral("roll.png"));
    // The roll is drawn at the width of the stored paper setting: 58 gives 384 dots, any other
    // value 576.
    const int dots = PrinterConfig::load().paperMm == 58 ? 384 : 576;
    if (!renderEscpos(m_printer.jobs.last(), dots).save(path))
        return {};
    QProcess zbar;
    // --raw prints the barcode's data without its type in front, and trimming removes the line
    // end. The result is empty when zbarimg cannot run or finds no barcode.
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), path });
    if (!zbar.waitForFinished(30000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

QVariantList TestPrinter::lastJobPictures() const
{
    QVariantList pictures;
    if (m_printer.jobs.isEmpty())
        return pictures;
    // Multiline mode lets ^ match at the start of every line of the listing. A line "GS v 0
    // 384x120 black=900" becomes width 384, height 120 and black 900.
    static const QRegularExpression raster(
        QStringLiteral("^GS v 0 (\\d+)x(\\d+) black=(\\d+)"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : raster.globalMatch(escposMnemonics(m_printer.jobs.last()))) {
        pictures << QVariantMap { { QStringLiteral("width"), match.captured(1).toInt() },
            { QStringLiteral("height"), match.captured(2).toInt() },
            { QStringLiteral("black"), match.captured(3).toInt() } };
    }
    return pictures;
}

QString TestPrinter::printLastSale()
{
    const std::vector<Sale> sales = SalesRepo::instance().recent(1);
    if (sales.empty())
        return QStringLiteral("No sale is stored.");
    // Printing is asynchronous; waiting here lets the test look at the jobs as soon as this
    // returns.
    const PrintResult result = syncWait(printSaleReceipt(sales.front()));
    return result.outcome == PrintOutcome::NotPrinted ? result.reason : QString();
}

void TestPrinter::setDrawer(bool opens)
{
    // Loading before saving keeps the other settings, such as the loopback address that start()
    // stored.
    PrinterConfig config = PrinterConfig::load();
    config.drawer = opens;
    config.save();
}

void TestPrinter::setCopies(int copies)
{
    PrinterConfig config = PrinterConfig::load();
    config.copies = copies;
    config.save();
}

void TestPrinter::setScriptsAsPictures(bool on)
{
    PrinterConfig config = PrinterConfig::load();
    config.localScripts = on;
    config.save();
}

QVariantMap TestPrinter::storedPrinter() const
{
    // Reads the preference keys directly instead of through PrinterConfig, so a value that was
    // never stored shows as missing.
    const Prefs &prefs = Prefs::instance();
    QVariantMap stored;
    for (const char *key : { "kind", "name", "mac", "ip" }) {
        if (const std::optional<QString> value
            = prefs.getString(QStringLiteral("printer_") + QLatin1String(key)))
            stored.insert(QLatin1String(key), *value);
    }
    // -1 stands for a number that is not stored. The two flags have no such mark: absent and
    // stored false both read as false.
    stored.insert(QStringLiteral("port"), qlonglong(prefs.intOr(QStringLiteral("printer_port"), -1)));
    stored.insert(QStringLiteral("paper"), qlonglong(prefs.intOr(QStringLiteral("printer_paper"), -1)));
    stored.insert(QStringLiteral("copies"), qlonglong(prefs.intOr(QStringLiteral("printer_copies"), -1)));
    stored.insert(QStringLiteral("drawer"), prefs.boolOr(QStringLiteral("printer_drawer"), false));
    stored.insert(
        QStringLiteral("localScripts"), prefs.boolOr(QStringLiteral("printer_local_scripts"), false));
    return stored;
}

void TestPrinter::storeBluetoothPrinter(const QString &name, const QString &mac)
{
    // Only the kind, name and mac change; the loaded configuration keeps its other fields, such as
    // ip and port.
    PrinterConfig config = PrinterConfig::load();
    config.kind = PrinterKind::bluetooth;
    config.name = name;
    config.mac = mac;
    config.save();
}

void TestPrinter::startCups()
{
    // One daemon serves the whole run. Later calls only delete the queues that earlier tests left
    // behind.
    if (!g_cups)
        startCupsDaemon();
    QStringList queues;
    for (const QString &name : InstalledPrinters::instance().installed()) {
        // "queue/instance" names an instance of a queue: the queue goes.
        const QString queue = name.section(QLatin1Char('/'), 0, 0);
        // "office" and "office/draft" both reduce to "office". Deleting that queue a second time
        // would fail, and a failing lpadmin ends the run.
        if (!queues.contains(queue))
            queues << queue;
    }
    for (const QString &queue : queues)
        lpadmin({ QStringLiteral("-x"), queue });
}

void TestPrinter::addInstalledPrinter(const QString &name, bool isDefault)
{
    // -E must come after -p, where it enables the queue and makes it accept jobs; placed before,
    // it would ask for encryption instead.
    lpadmin({ QStringLiteral("-p"), name, QStringLiteral("-v"),
        QStringLiteral("socket://127.0.0.1:%1").arg(m_printer.port()), QStringLiteral("-E") });
    if (isDefault)
        lpadmin({ QStringLiteral("-d"), name });
}
