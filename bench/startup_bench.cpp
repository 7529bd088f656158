// Cold start to the first frame, and resident memory at that moment: the
// till's start-up (the setup screen on a fresh home, the sign-in screen on a
// till set up and signed out, the home screen with 500 products on one
// signed in) against a minimal Qt Quick Controls window, each started as a
// fresh process, nine times.
//   scripts/test-env build/bench/startup_bench
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <unistd.h>

#include "app/startup.h"
#include "db.h"
#include "desktop_platform.h"
#include "repo/catalog_repo.h"
#include "secure_store.h"
#include "sync_wait.h"

namespace {

// Returns -1 when the file can't be opened or has fewer than two fields. The second field of statm
// counts resident pages, so it is scaled by the page size in KiB: 25000 pages of 4096 bytes give
// 25000 * 4 = 100000.
long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Prints "FRAME <rss KiB>" when the first window draws its first frame, then quits.
class FirstFrame : public QObject {
public:
    // Installed on the application object, so it sees the events of the GUI thread's objects
    // before they do. It returns false whatever happens, because true would swallow the event and
    // the window would not be shown normally.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // The flag limits the probe to the first Qt Quick window shown. Show events of other kinds
        // of object fail the cast and leave it unset.
        if (event->type() == QEvent::Show && !m_hooked) {
            if (auto *window = qobject_cast<QQuickWindow *>(object)) {
                m_hooked = true;
                // With a threaded render loop this signal comes from the render thread. Having
                // this object as context queues the lambda to the GUI thread, and the single-shot
                // connection keeps later frames from printing a second line.
                connect(window, &QQuickWindow::frameSwapped, this, [] {
                    std::printf("FRAME %ld\n", residentKiB());
                    // The parent reads through a pipe, where stdout is block-buffered. Without the
                    // flush the line would arrive only at exit, and shutdown would count as
                    // start-up time.
                    std::fflush(stdout);
                    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
                }, Qt::SingleShotConnection);
            }
        }
        return false;
    }

private:
    bool m_hooked = false;
};

int child(int argc, char **argv, bool minimal)
{
    QGuiApplication::setApplicationName(QStringLiteral("Ilvara"));
    QGuiApplication app(argc, argv);
    FirstFrame probe;
    app.installEventFilter(&probe);
    if (!minimal) {
        // As the program's own main does on this system.
        QGuiApplication::setDesktopFileName(QStringLiteral("lk.ilvara.Ilvara"));
        registerDesktopPlatform();
        return Startup::run(app);
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\nApplicationWindow { width: 1366; height: 800; "
                    "visible: true; title: \"Minimal\"; Button { anchors.centerIn: parent; text: \"Sell\" } }");
    return app.exec();
}

// A small shop's catalogue: the sell screen starts with its first page of tiles.
std::vector<Product> catalogue(int count)
{
    std::vector<Product> list;
    for (int i = 1; i <= count; ++i) {
        Product p;
        p.id = i;
        p.name = QStringLiteral("Product %1").arg(i);
        p.sku = QStringLiteral("SKU-%1").arg(i);
        p.priceCents = 100 + i;
        p.stock = i % 5;
        list.push_back(p);
    }
    return list;
}

// Leaves a sign-in in the keychain and a catalogue in the database, as a till
// signed in when it stopped, or takes the sign-in away again.
int keepSignIn(int argc, char **argv, bool keep)
{
    QGuiApplication::setApplicationName(QStringLiteral("Ilvara"));
    QGuiApplication app(argc, argv);
    AppServices services(AppServices::Paths::standard());
    if (!keep) {
        syncWait(SecureStore::instance().remove(QStringLiteral("token")));
        return 0;
    }
    syncWait(SecureStore::instance().write(QStringLiteral("token"), QStringLiteral("a-bench-token")));
    Db::instance().handle();
    CatalogRepo::instance().replaceProducts(catalogue(500));
    return 0;
}

// The result of one launch. It stays all zero when measure() can't write the preferences.
struct Run {
    double ms = 0;
    long rssKiB = 0;
};

enum class Till { Fresh, SignedOut, SignedIn };

// A fresh computer starts on the setup. The others chose their shop type and
// made their database in an earlier start; a till left signed out starts on
// the sign-in, one left signed in on the home screen.
Run measure(const QString &self, const QString &mode, Till till = Till::Fresh)
{
    const bool setUp = till != Till::Fresh;
    QTemporaryDir home;
    if (setUp) {
        QDir().mkpath(home.filePath(QStringLiteral("config/Ilvara")));
        QFile preferences(home.filePath(QStringLiteral("config/Ilvara/preferences.json")));
        if (!preferences.open(QIODevice::WriteOnly) || preferences.write(R"({"shop_type": "retail"})") <= 0)
            return {};
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess process;
    process.setProcessEnvironment(environment);
    if (till == Till::SignedIn) {
        process.start(self, { QStringLiteral("--sign-in"), QStringLiteral("keep") });
        process.waitForFinished(30000);
    }
    if (setUp) {
        // The start that made the database, not measured.
        process.start(self, { QStringLiteral("--child"), mode });
        process.waitForFinished(30000);
    }
    QElapsedTimer timer;
    timer.start();
    process.start(self, {QStringLiteral("--child"), mode});
    while (!process.canReadLine() && process.waitForReadyRead(30000)) {
    }
    Run run;
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    run.rssKiB = QString::fromUtf8(process.readLine()).section(QLatin1Char(' '), 1).trimmed().toLong();
    process.waitForFinished(10000);
    if (till == Till::SignedIn) {
        process.start(self, { QStringLiteral("--sign-in"), QStringLiteral("drop") });
        process.waitForFinished(30000);
    }
    return run;
}

// Takes its own copy to sort and needs at least one run. Time and memory are ranked separately, so
// the two figures may come from different launches: times of 310, 290, 400, 300 and 305 ms sort to
// 305 at index 2.
Run median(std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.ms < b.ms; });
    Run middle = runs[runs.size() / 2];
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.rssKiB < b.rssKiB; });
    middle.rssKiB = runs[runs.size() / 2].rssKiB;
    return middle;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QByteArray(argv[2]) == "minimal");
    if (argc >= 3 && QByteArray(argv[1]) == "--sign-in")
        return keepSignIn(argc, argv, QByteArray(argv[2]) == "keep");

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<Run> till, setUp, signedIn, minimal;
    for (int i = 0; i < 9; ++i) {
        minimal.push_back(measure(self, QStringLiteral("minimal")));
        till.push_back(measure(self, QStringLiteral("till")));
        setUp.push_back(measure(self, QStringLiteral("till"), Till::SignedOut));
        signedIn.push_back(measure(self, QStringLiteral("till"), Till::SignedIn));
    }
    const Run t = median(till), s = median(setUp), h = median(signedIn), m = median(minimal);
    std::printf("First frame of a fresh computer (the setup): till %.0f ms, minimal window %.0f ms, ratio "
                "%.2f (goal <= 1.3)\n",
        t.ms, m.ms, t.ms / m.ms);
    std::printf(
        "First frame of a till set up and signed out (the sign-in): %.0f ms, ratio %.2f; resident memory %ld "
        "KiB, ratio %.2f\n",
        s.ms, s.ms / m.ms, s.rssKiB, double(s.rssKiB) / double(m.rssKiB));
    std::printf("First frame of a till left signed in (the home screen, 500 products): %.0f ms, ratio %.2f; "
                "resident memory %ld KiB, ratio %.2f\n",
        h.ms, h.ms / m.ms, h.rssKiB, double(h.rssKiB) / double(m.rssKiB));
    std::printf("Resident memory at first frame: till %ld KiB, minimal window %ld KiB, ratio %.2f (goal <= 1.5)\n",
                t.rssKiB, m.rssKiB, double(t.rssKiB) / double(m.rssKiB));
    return 0;
}
