// A child process for the crash tests: it writes in a loop, or restores a
// backup, until it is killed. In "sales" it prints each sale's offline_uuid
// once its save has returned, so the parent knows what must have survived.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>
#include <QUuid>

#include "cart.h"
#include "checkout_model.h"
#include "db.h"
#include "held_orders.h"
#include "prefs.h"
#include "repo/sales_repo.h"
#include "services/backup.h"
#include "sync_wait.h"

#include "app/app_services.h"
#include "desktop_platform.h"

namespace
{

// The parent waits for this line before it starts counting down to the kill.
void openAndSayReady(const QString &database)
{
    Db::instance().setPath(database);
    Db::instance().handle();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

// One line the parent reads: what has surely been done by now.
void tell(const char *what, const QString &name)
{
    std::printf("%s%s\n", what, name.toLatin1().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerDesktopPlatform();
    AppServices services(AppServices::Paths::standard());
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("prefs")) {
        Prefs &prefs = Prefs::instance();
        prefs.open(args[2]);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        int64_t a = prefs.intOr(QStringLiteral("a"), 0);
        for (;;) {
            ++a;
            prefs.setInt(QStringLiteral("b"), a);
            prefs.setInt(QStringLiteral("a"), a);
            prefs.setString(QStringLiteral("filler"), QString(200, QLatin1Char('x')));
        }
    }
    if (args.size() >= 3 && args[1] == QLatin1String("sales")) {
        openAndSayReady(args[2]);
        for (int64_t n = 0;; ++n) {
            Sale sale;
            sale.offlineUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            for (int64_t id = 1; id <= 3; ++id) {
                SaleItem item;
                item.productId = id;
                item.name = QStringLiteral("Line %1").arg(id);
                item.qty = double(id);
                item.priceCents = id * 100;
                sale.items.push_back(item);
                sale.totalCents += item.lineCents();
            }
            sale.createdAt = QDateTime::currentDateTime();
            SalesRepo::instance().save(sale);
            tell("", sale.offlineUuid);
        }
    }
    // Held bills settled one after another: "held n" once bill n is held,
    // "sold n" once its sale is stored (which takes the held bill away).
    if (args.size() >= 3 && args[1] == QLatin1String("held-sales")) {
        openAndSayReady(args[2]);
        for (int64_t n = 0;; ++n) {
            const QString label = QUuid::createUuid().toString(QUuid::WithoutBraces);
            Sale sale;
            sale.offlineUuid = label; // the bill's label names its sale too
            SaleItem item;
            item.name = QStringLiteral("Tea");
            item.qty = 1;
            item.priceCents = 100;
            sale.items.push_back(item);
            sale.totalCents = 100;
            sale.createdAt = QDateTime::currentDateTime();
            HeldOrderRepo::instance().hold(label, std::nullopt, nlohmann::ordered_json::object(), 100);
            tell("held ", label);
            SalesRepo::instance().save(sale, label);
            tell("sold ", label);
        }
    }
    // A bill held at table 3 is taken by card through checkout; the till
    // then sits on the completed screen until it is killed.
    if (args.size() >= 3 && args[1] == QLatin1String("completed-screen")) {
        Db::instance().setPath(args[2]);
        Cart held;
        held.addLine(SaleItem { std::nullopt, std::nullopt, QStringLiteral("Rice"), 2, 45000, 0, 0 });
        nlohmann::ordered_json payload = held.toJson();
        payload["table"] = "3";
        HeldOrderRepo::instance().hold(QStringLiteral("3"), std::nullopt, payload, held.totalCents());
        Cart cart;
        cart.loadJson(payload);
        cart.setTable(QStringLiteral("3"));
        CheckoutModel checkout;
        checkout.setCart(&cart);
        checkout.setMethod(QStringLiteral("card"));
        QObject::connect(&checkout, &CheckoutModel::saleStored, [] {
            std::fputs("stored\n", stdout);
            std::fflush(stdout);
        });
        checkout.complete();
        return app.exec();
    }
    if (args.size() >= 5 && args[1] == QLatin1String("restore")) {
        Prefs::instance().open(args[3]);
        Db::instance().setPath(args[2]);
        Db::instance().handle();
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        const QString message = syncWait(Backup::instance().restore(args[4]));
        std::fputs(message.toUtf8().constData(), stdout);
        std::fputs("\n", stdout);
        return 0;
    }
    return 2;
}
