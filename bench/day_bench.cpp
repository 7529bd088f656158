// A day at the till, measured for stalls of the event loop. The till's own
// window runs offscreen against a local demo server holding 20,000 products,
// over a till that has stored 100,000 sales (10,000 of them today), and a
// script works it as a cashier and an owner would: sign in and download the
// catalogue, 300 sales by scan and by search with bills held, the history and
// the Business tab, the exports of today's sales and the stock, the day-end
// PDF, an automatic backup and a restore of it. Meanwhile a watchdog timer
// on the event loop records every gap, and a second cashier saves a sale
// every 250 ms so that each phase shows the longest SalesRepo::save while it
// runs. Goals: no stall over 50 ms in any phase; no sale waits over 50 ms.
//   scripts/test-env build-bench/bench/day_bench
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "bench_till.h"
#include "stall_watch.h"
#include "stored_sales.h"
#include "timed_runs.h"

#include "../tests/support/sample_sales.h"
#include "app_config.h"
#include "business_model.h"
#include "db.h"
#include "i18n.h"
#include "notifier.h"
#include "pos_model.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "sales_history_model.h"
#include "services/backup.h"
#include "session.h"
#include "sqlite/connection.h"
#include "sync.h"
#include "sync_wait.h"

namespace
{

// A tenth of the day with DAY_BENCH_SMALL set, to try the script quickly.
const int kScale = qEnvironmentVariableIsSet("DAY_BENCH_SMALL") ? 10 : 1;
const int kProducts = 20000 / kScale;
const int kOlderSales = 90000 / kScale;
const int kTodaysSales = 10000 / kScale;
// DAY_BENCH_SALES=N rings up N sales instead, to look at the other phases at full size.
const int kSales = qEnvironmentVariableIsSet("DAY_BENCH_SALES")
    ? qEnvironmentVariableIntValue("DAY_BENCH_SALES")
    : 300 / kScale;
const QString kEmail = QStringLiteral("owner@day.example");
const QString kPassword = QStringLiteral("day-at-the-till");

QString nameOf(int product)
{
    static const char *words[]
        = { "soap", "tea", "rice", "dhal", "milk", "biscuit", "sugar", "flour", "oil", "salt" };
    return QStringLiteral("%1 %2 %3g")
        .arg(QLatin1String(words[product % 10]))
        .arg(product)
        .arg(50 * (product % 9 + 1));
}

QString barcodeOf(int product)
{
    return QStringLiteral("4799%1").arg(product, 9, 10, QLatin1Char('0'));
}

// The demo server over `data`, its address once it listens.
QString startServer(QProcess &server, const QString &data)
{
    server.start(QStringLiteral(DEMO_SERVER),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data,
            QStringLiteral("--owner-email"), kEmail, QStringLiteral("--owner-password"), kPassword });
    server.waitForStarted();
    while (!server.canReadLine() && server.waitForReadyRead(15000)) { }
    return QString::fromUtf8(server.readLine()).trimmed().mid(10);
}

void stopServer(QProcess &server)
{
    server.terminate();
    server.waitForFinished();
}

// The server's shop gets `kProducts` more products, none weighed or with
// variants, so a scan puts one straight on the bill.
void addServerProducts(const QString &data)
{
    auto db = sql::Connection::open(QDir(data).filePath(QStringLiteral("demo-server.db")), false);
    db->executeScript(QStringLiteral("BEGIN;"));
    for (int product = 1; product <= kProducts; ++product)
        db->execute(
            QStringLiteral("INSERT INTO products (id, name, sku, barcode, category_id, price_cents, stock) "
                           "VALUES (?, ?, ?, ?, NULL, ?, 50)"),
            { 100000 + product, nameOf(product), QStringLiteral("DAY-%1").arg(product), barcodeOf(product),
                100 + product });
    db->executeScript(QStringLiteral("COMMIT;"));
}

// Runs the event loop until `done` holds; false after `seconds`, saying
// what it waited for.
bool waitUntil(const std::function<bool()> &done, int seconds = 120, const char *what = nullptr)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > seconds * 1000) {
            if (what)
                std::fprintf(stderr, "Waited in vain for %s.\n", what);
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void settle(int ms = 200)
{
    waitUntil([since = QDateTime::currentMSecsSinceEpoch(), ms] {
        return QDateTime::currentMSecsSinceEpoch() - since >= ms;
    });
}

// What the script was doing, for DAY_BENCH_TRACE's list of stalls.
const char *g_step = "";

struct PhaseFigures {
    std::string name;
    double seconds = 0;
    std::vector<double> gaps;
    std::vector<double> saves;
    bool finished = true;
};

// A second cashier at the same till's database: a sale saved every 250 ms.
class SecondCashier
{
public:
    explicit SecondCashier(std::vector<double> &saves)
    {
        m_timer.setInterval(250);
        QObject::connect(&m_timer, &QTimer::timeout, [&saves] {
            static const Product sold = [] {
                Product product;
                product.id = 100001;
                product.name = nameOf(1);
                product.priceCents = 101;
                return product;
            }();
            const auto start = timed::Steady::now();
            try {
                SalesRepo::instance().save(sample_sales::ofProduct(sold));
            } catch (const std::exception &error) {
                std::fprintf(stderr, "A second cashier's sale failed: %s\n", error.what());
            }
            saves.push_back(timed::msSince(start));
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

PhaseFigures measure(std::string name, const std::function<bool()> &work)
{
    PhaseFigures figures { std::move(name) };
    {
        StallWatch watch;
        if (qEnvironmentVariableIsSet("DAY_BENCH_TRACE")) {
            watch.onStall([](double gap) { std::fprintf(stderr, "stall %4.0f ms after %s\n", gap, g_step); });
            // Phases without steps of their own are named by the phase.
            g_step = figures.name.c_str();
        }
        SecondCashier cashier(figures.saves);
        const auto start = timed::Steady::now();
        figures.finished = work();
        figures.seconds = timed::msSince(start) / 1000;
        settle(100); // the gap still open at the end is counted too
        figures.gaps = watch.gaps();
    }
    if (!figures.finished)
        std::fprintf(stderr, "%s did not finish.\n", figures.name.c_str());
    return figures;
}

void print(const std::vector<PhaseFigures> &phases)
{
    std::printf("%-32s %8s %9s %8s %8s %10s %6s\n", "phase", "seconds", "longest", "p99", ">50 ms",
        "save max", "sales");
    for (const PhaseFigures &phase : phases) {
        std::vector<double> gaps = phase.gaps;
        std::sort(gaps.begin(), gaps.end());
        const double longest = gaps.empty() ? 0 : gaps.back();
        const double p99 = gaps.empty() ? 0 : gaps[size_t(0.99 * double(gaps.size() - 1))];
        const auto over = std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap > 50; });
        const double save
            = phase.saves.empty() ? 0 : *std::max_element(phase.saves.begin(), phase.saves.end());
        std::printf("%-32s %8.1f %6.0f ms %5.0f ms %8lld %7.1f ms %6zu%s\n", phase.name.c_str(),
            phase.seconds, longest, p99, static_cast<long long>(over), save, phase.saves.size(),
            phase.finished ? "" : "  (did not finish)");
    }
}

class Till
{
public:
    explicit Till(QQuickWindow *window)
        : m_window(window)
    {
    }

    // The object called `name`, among the window's objects or its items
    // (a view's delegates are items without an object parent).
    QObject *find(const char *name) const
    {
        if (QObject *object = m_window->findChild<QObject *>(QLatin1String(name)))
            return object;
        return _findItem(m_window->contentItem(), QLatin1String(name));
    }
    QObject *homeStack() const { return find("homeStack"); }
    int depth() const { return homeStack() ? homeStack()->property("depth").toInt() : 0; }
    // The home screen's stack holds `screens` and has stopped moving.
    bool settled(int screens) const
    {
        return waitUntil(
            [this, screens] { return depth() == screens && !homeStack()->property("busy").toBool(); }, 20,
            "the screens to settle");
    }
    void type(const QString &text)
    {
        for (const QChar ch : text)
            QTest::keyClick(m_window, ch.toLatin1());
    }
    void key(Qt::Key key) { QTest::keyClick(m_window, key); }
    void focus(const char *name)
    {
        if (QObject *item = find(name))
            QMetaObject::invokeMethod(item, "forceActiveFocus");
    }
    PosModel *pos() const { return m_window->findChild<PosModel *>(); }

    bool signIn()
    {
        if (!waitUntil([this] { return find("emailInput") != nullptr; }, 30, "the sign-in screen"))
            return false;
        focus("emailInput");
        type(kEmail);
        focus("passwordInput");
        type(kPassword);
        key(Qt::Key_Return);
        return waitUntil([] { return Session::instance().signedIn(); }, 30, "signing in");
    }

    // One sale: products by scan, and every third by typing a name and
    // choosing the first result, each weighed as this shop asks; paid in
    // cash and the completed screen left. Every thirtieth customer steps
    // aside: the bill is held instead.
    bool sell(int sale)
    {
        focus("searchField");
        for (int line = 0; line < 1 + sale % 3; ++line) {
            const int product = 1 + (sale * 37 + line * 101) % kProducts;
            const qint64 before = pos()->cart()->totalCents();
            if ((sale + line) % 3 == 0) {
                g_step = "typing a search";
                type(nameOf(product).section(QLatin1Char(' '), 0, 1));
                QMetaObject::invokeMethod(pos(), "load");
                if (!waitUntil([this] { return pos()->products()->rowCount() > 0; }, 10, "search results"))
                    return false;
                g_step = "choosing a result";
                pos()->addProductAt(0);
                pos()->clearSearch();
            } else {
                g_step = "scanning";
                type(barcodeOf(product));
                key(Qt::Key_Return);
            }
            g_step = "weighing";
            if (!weigh() || !waitUntil([&] { return pos()->cart()->totalCents() != before; }, 10, "the line"))
                return false;
        }
        if (sale % 30 == 29) {
            g_step = "holding";
            pos()->hold(QStringLiteral("Aside %1").arg(sale));
            return waitUntil([this] { return pos()->cart()->isEmpty(); }, 10, "the bill held");
        }
        g_step = "opening checkout";
        key(Qt::Key_F12);
        if (!settled(2))
            return false;
        g_step = "typing the cash";
        focus("cashField");
        type(QStringLiteral("100000"));
        g_step = "taking the payment";
        key(Qt::Key_Return);
        if (!settled(3))
            return false;
        g_step = "leaving the completed screen";
        key(Qt::Key_Return);
        return settled(1);
    }

    // Answers the weight the shop asks of a product with 1.
    bool weigh()
    {
        QObject *dialog = find("weightDialog");
        if (!dialog || !waitUntil([dialog] { return dialog->property("opened").toBool(); }, 2))
            return true; // nothing asked
        type(QStringLiteral("1"));
        key(Qt::Key_Return);
        return waitUntil([dialog] { return !dialog->property("visible").toBool(); }, 10, "the weight taken");
    }

    bool openHistory()
    {
        QObject *page = find("posPage");
        g_step = "opening the history";
        QMetaObject::invokeMethod(page, "openHistory");
        if (!settled(2))
            return false;
        auto *history = m_window->findChild<SalesHistoryModel *>();
        if (!history
            || !waitUntil(
                [history] { return !history->loading() && history->count() > 0; }, 30, "the history"))
            return false;
        settle();
        g_step = "leaving the history";
        key(Qt::Key_Escape);
        return settled(1);
    }

    bool openBusiness()
    {
        QMetaObject::invokeMethod(find("tab_business"), "clicked");
        m_business = m_window->findChild<BusinessModel *>();
        return m_business && waitUntil([this] { return !m_business->loading(); }, 30, "the figures")
            && (settle(), true);
    }

    // Makes a file and waits for its "Saved to …".
    bool export_(void (BusinessModel::*make)())
    {
        Notifier::instance().dismiss();
        (m_business->*make)();
        const bool saved = waitUntil(
            [this] { return !m_business->exporting() && !Notifier::instance().message().isEmpty(); }, 120,
            "the file");
        if (saved && !Notifier::instance().message().startsWith(QLatin1String("Saved to")))
            std::fprintf(stderr, "The file was not made: %s\n", qPrintable(Notifier::instance().message()));
        return saved;
    }

private:
    static QQuickItem *_findItem(QQuickItem *item, QLatin1String name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = _findItem(child, name))
                return found;
        return nullptr;
    }

    QQuickWindow *m_window;
    BusinessModel *m_business = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    BenchTill bench;

    const QString data = bench.path(QStringLiteral("server"));
    QProcess server;
    startServer(server, data); // its first start writes the demo shop
    stopServer(server);
    addServerProducts(data);
    AppConfig::setServer(startServer(server, data));

    bench_data::storeSales(kOlderSales);
    bench_data::storeSales(kTodaysSales, bench_data::Spread::OverToday);
    std::printf("A day at the till: %d products on the server, %lld sales stored on the till\n", kProducts,
        static_cast<long long>(
            Db::instance().handle().scalar(QStringLiteral("SELECT count(*) FROM sales")).toLongLong()));

    QQmlApplicationEngine engine;
    auto *window = BenchTill::showWindow(engine, R"(
        import QtQuick
        import QtQuick.Controls
        import Ilvara
        ApplicationWindow { width: 1366; height: 800; visible: true; Gate { anchors.fill: parent } }
    )");
    if (!window)
        return 1;
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window))
        std::fprintf(stderr, "The window did not become active.\n");
    Till till(window);

    // A phase's name with its number of things in place of '#'.
    const auto count = [](const char *what, int number) {
        std::string name(what);
        return name.replace(name.find('#'), 1, std::to_string(number));
    };
    std::vector<PhaseFigures> phases;
    bool downloaded = false;
    QObject::connect(&Sync::instance(), &Sync::catalogueChanged, [&downloaded] { downloaded = true; });
    phases.push_back(measure(count("sign in, # products downloaded", kProducts), [&] {
        g_step = "signing in";
        if (!till.signIn())
            return false;
        g_step = "downloading the catalogue";
        if (!waitUntil([&downloaded] { return downloaded; }, 120, "the catalogue"))
            return false;
        g_step = "showing the first tiles";
        return waitUntil([&till] { return till.find("product_0") != nullptr; }, 30, "the first tile");
    }));
    phases.push_back(measure(count("# sales, scanned and searched", kSales), [&] {
        for (int sale = 0; sale < kSales; ++sale)
            if (!till.sell(sale))
                return false;
        return true;
    }));
    phases.push_back(measure("the history", [&] { return till.openHistory(); }));
    phases.push_back(measure("the Business tab", [&] { return till.openBusiness(); }));
    phases.push_back(measure(count("# sales to Excel", kTodaysSales + kSales),
        [&] { return till.export_(&BusinessModel::salesExcel); }));
    phases.push_back(measure(count("# sales to CSV", kTodaysSales + kSales),
        [&] { return till.export_(&BusinessModel::salesCsv); }));
    phases.push_back(measure(count("# products' stock to CSV", kProducts),
        [&] { return till.export_(&BusinessModel::stockCsv); }));
    phases.push_back(measure(count("# sales' day-end PDF", kTodaysSales + kSales),
        [&] { return till.export_(&BusinessModel::dayEndPdf); }));
    QString archive;
    phases.push_back(measure("an automatic backup", [&] {
        const BackupOutcome outcome = syncWait(Backup::instance().run(true));
        archive = outcome.path.value_or(QString());
        return !archive.isEmpty();
    }));
    phases.push_back(measure("a restore of it", [&] {
        try {
            syncWait(Backup::instance().restore(archive));
            return true;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "The restore failed: %s\n", error.what());
            return false;
        }
    }));
    print(phases);
    Sync::instance().stop();
    stopServer(server);
    return 0;
}
