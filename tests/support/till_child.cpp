// One till of the several-tills test, in a process of its own:
//   till_child DATA_FOLDER SERVER PIN SALES
// signs in with the PIN, pulls the catalogue, saves SALES sales while
// draining the outbox now and then, and drains until only stuck sales are
// left. It then prints "waiting SAVED PENDING STUCK" and reads one line from
// its input: the parent turns the server's faults off before it answers.
// Then it retries what is stuck, drains until nothing is pending and prints
// "done SAVED SYNCED PENDING". Every loop has a bound, so the run always ends.
#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QStandardPaths>

#include "app/app_services.h"
#include "app_config.h"
#include "connectivity.h"
#include "db.h"
#include "desktop_platform.h"
#include "prefs.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "session.h"
#include "shop_type.h"
#include "support/sample_sales.h"
#include "sync.h"
#include "sync_wait.h"
#include "user_error.h"

namespace
{

// Loopback is always there; the platform's report has no say in this test.
class AlwaysOnline : public Connectivity
{
public:
    bool online() const override { return true; }
};

long long count(const char *query)
{
    return Db::instance().handle().scalar(QString::fromLatin1(query)).toLongLong();
}

int run(const QString &folder, const QString &server, const QString &pin, int sales)
{
    Prefs::instance().open(folder + QStringLiteral("/prefs.json"));
    Shop::instance().load();
    AppConfig::load();
    AppConfig::setServer(server);
    Db::instance().setPath(folder + QStringLiteral("/ilvara.db"));
    Db::instance().handle();

    // The token goes to the shared keychain entry as on any till, but each
    // process sends the one it holds and never reads the entry back.
    syncWait(Session::instance().pinLogin(pin));
    Sync &sync = Sync::instance();
    sync.setSalesTimeout(std::chrono::milliseconds(800));
    syncWait(sync.pullCatalogue());
    const std::vector<Product> products = CatalogRepo::instance().products();
    if (products.empty()) {
        std::fputs("The server's catalogue is empty.\n", stderr);
        return 1;
    }

    for (int i = 0; i < sales; ++i) {
        SalesRepo::instance().save(sample_sales::ofProduct(products[size_t(i) % products.size()]));
        if (i % 37 == 36)
            syncWait(sync.drain());
    }
    for (int pass = 0; pass < sales && sync.pending() > int(sync.stuck().size()); ++pass)
        syncWait(sync.drain());
    std::printf(
        "waiting %lld %d %zu\n", count("SELECT COUNT(*) FROM sales"), sync.pending(), sync.stuck().size());
    std::fflush(stdout);

    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    syncWait(sync.retryStuck());
    for (int pass = 0; pass < sales && sync.pending() > 0; ++pass)
        syncWait(sync.drain());
    std::printf("done %lld %lld %d\n", count("SELECT COUNT(*) FROM sales"),
        count("SELECT COUNT(*) FROM sales WHERE synced_at IS NOT NULL"), sync.pending());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ilvara"));
    registerDesktopPlatform();
    Connectivity::setInstance(std::make_unique<AlwaysOnline>());
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fputs("usage: till_child DATA_FOLDER SERVER PIN SALES\n", stderr);
        return 2;
    }
    const QString folder = args[1];
    AppServices services({ folder + QStringLiteral("/prefs.json"), folder + QStringLiteral("/ilvara.db") });
    try {
        return run(folder, args[2], args[3], args[4].toInt());
    } catch (const UserError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
