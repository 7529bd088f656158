// Timed harness for synchronisation, run inside scripts/test-env (it signs in
// and the token goes to the keychain):
//   scripts/test-env build/bench/sync_bench
// 1. Draining 10,000 queued sales to a local demo server, against a bare loop
//    posting the same batches with the same HTTP client.
// 2. Pulling a catalogue of 20,000 products: the time, and the longest stall
//    of the event loop meanwhile.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include "../tests/support/sample_sales.h"
#include "app_config.h"
#include "connectivity.h"
#include "db.h"
#include "network/api.h"
#include "prefs.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "session.h"
#include "sync.h"
#include "sync_wait.h"

#include "app/app_services.h"
#include "desktop_platform.h"

using Json = nlohmann::ordered_json;
using Steady = std::chrono::steady_clock;

namespace {

double secondsSince(Steady::time_point start)
{
    return std::chrono::duration<double>(Steady::now() - start).count();
}

// Port 0 lets the system pick a free port, so the address has to be read from the server's first
// output line, after its first ten characters. Returns an empty string if no line arrives. The
// caller owns the process and must stop it.
QString startServer(QProcess &server, const QString &data)
{
    server.start(QStringLiteral(DEMO_SERVER), {"--port", "0", "--data", data});
    server.waitForStarted();
    while (!server.canReadLine() && server.waitForReadyRead(15000)) {
    }
    return QString::fromUtf8(server.readLine()).trimmed().mid(10);
}

// Queued sales, prepared batches and timed saves all go through here, so they share one shape of
// sale.
Sale saleOf(const Product &p)
{
    return sample_sales::ofProduct(p);
}

// The floor: the same batches posted in a plain loop with the same client.
double bareLoop(const std::vector<Json> &batches)
{
    QNetworkAccessManager network;
    const auto start = Steady::now();
    for (const Json &batch : batches) {
        // Address and headers come from Api, so these requests reach the same server under the
        // same sign-in as the real drain. The sign-in must therefore still be valid here.
        QNetworkRequest request(Api::instance()._uri(QStringLiteral("/pos/sync")));
        for (const auto &[name, value] : Api::instance()._headers())
            request.setRawHeader(name, value);
        QNetworkReply *reply = network.post(request, QByteArray::fromStdString(batch.dump()));
        // A nested loop for each request holds back the next post until this reply has finished,
        // so batches never overlap.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Parsing is told not to throw. A broken body becomes a discarded value, which is not an
        // object, so it is reported and the loop goes on.
        const Json answer = Json::parse(reply->readAll().toStdString(), nullptr, false);
        if (!answer.is_object())
            std::printf("bare loop: unexpected answer\n");
        reply->deleteLater();
    }
    return secondsSince(start);
}

// A server that answers the catalogue download with a generated catalogue.
class CatalogueServer : public QTcpServer {
public:
    // The bodies are built once, before listening starts, so generating the catalogue is not part
    // of the timed pull.
    explicit CatalogueServer(int products)
    {
        Json list = Json::array();
        // Prices come in two JSON forms so that both are parsed: product 3 has the string "3.50",
        // product 4 the number 400. Barcodes are distinct and 13 digits long, starting at
        // 4791000000001.
        for (int i = 1; i <= products; ++i)
            list.push_back({{"id", i},
                            {"name", "Product " + std::to_string(i)},
                            {"sku", "SKU-" + std::to_string(i)},
                            {"barcode", "479" + std::to_string(1000000000 + i)},
                            {"category_id", i % 20},
                            {"price", i % 3 == 0 ? Json(std::to_string(i) + ".50") : Json(i * 100)},
                            {"tax_rate", 8},
                            {"stock", 40}});
        m_bodies["/api/pos/products"] = QByteArray::fromStdString(Json{{"products", list}}.dump());
        m_bodies["/api/pos/categories"] = R"({"categories": [{"id": 1, "name": "All"}]})";
        m_bodies["/api/pos/customers"] = R"({"customers": []})";
        // Loopback only, on a free port that main() reads back through serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = nextPendingConnection()) {
                // The socket is the context object, so the handler goes away with it.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // For "GET /api/pos/products HTTP/1.1" the second word is the path. It must
                    // match a key exactly; anything else is answered with an empty object.
                    const QByteArray path = request.split(' ').value(1);
                    const QByteArray body = m_bodies.value(path, "{}");
                    // The connection is left open, so Content-Length is what tells the client
                    // where the body ends.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                });
            }
        });
    }

private:
    // Request path to JSON body, filled in the constructor and only read afterwards.
    QHash<QByteArray, QByteArray> m_bodies;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerDesktopPlatform();
    AppServices services(AppServices::Paths::standard());
    // Declared before the server process and so destroyed after it, as the server keeps its data
    // in this folder.
    QTemporaryDir temp;
    // Preferences and database are moved into the temporary folder before anything is saved, so
    // the run does not write sales into the standard one.
    Prefs::instance().open(temp.filePath("prefs.json"));
    Db::instance().setPath(temp.filePath("ilvara.db"));

    // 1. Drain 10,000 sales.
    QProcess server;
    AppConfig::setServer(startServer(server, temp.filePath("server")));
    // The order matters: sign in, pull the catalogue, then make sales from it. The product list
    // must not be empty, since its size is the divisor below.
    syncWait(Session::instance().pinLogin(QStringLiteral("1234")));
    syncWait(Sync::instance().pullCatalogue());
    const std::vector<Product> products = CatalogRepo::instance().products();
    const int kSales = 10000;
    for (int i = 0; i < kSales; ++i)
        SalesRepo::instance().save(saleOf(products[size_t(i) % products.size()]));

    std::vector<Json> batches; // the same shape of batches, new sales
    // Whole batches only: a batch size of 50 would give 200 of them. They are built before either
    // clock starts, so the bare loop is charged for turning them into text and posting them, not
    // for making the sales.
    for (int b = 0; b < kSales / Sync::kBatchSize; ++b) {
        Json sales = Json::array();
        for (int i = 0; i < Sync::kBatchSize; ++i)
            sales.push_back(saleOf(products[size_t(i) % products.size()]).toApi());
        batches.push_back({{"sales", sales}});
    }

    auto start = Steady::now();
    // One drain may leave sales behind, so it repeats until both the sync's own count and the
    // table agree that nothing is left. The count is refreshed each round because the condition
    // reads it.
    while (Sync::instance().pending() > 0 || SalesRepo::instance().unsyncedCount() > 0) {
        syncWait(Sync::instance().drain());
        Sync::instance().refreshPending();
    }
    const double drainSeconds = secondsSince(start);
    const double bareSeconds = bareLoop(batches);
    std::printf("Drain of %d sales: %.2f s, %.0f sales/s; bare loop %.2f s, %.0f sales/s; ratio %.2f (goal <= 1.2)\n",
                kSales, drainSeconds, kSales / drainSeconds, bareSeconds, kSales / bareSeconds,
                drainSeconds / bareSeconds);
    syncWait(Session::instance().logout());
    server.terminate();
    server.waitForFinished();

    // 2. Pull 20,000 products while measuring the event loop's longest stall,
    // and while a cashier saves a sale every few milliseconds: the longest
    // save then, against the same save with nothing else going on.
    const Product sold = CatalogRepo::instance().products().front();
    // Milliseconds for building one sale and saving it.
    auto timedSave = [&sold] {
        const auto begin = Steady::now();
        SalesRepo::instance().save(saleOf(sold));
        return std::chrono::duration<double, std::milli>(Steady::now() - begin).count();
    };
    // The baseline, measured before the timers and the pull exist. Sorting makes index 100 the
    // median and the last element the longest.
    std::vector<double> plain;
    for (int i = 0; i < 200; ++i)
        plain.push_back(timedSave());
    std::sort(plain.begin(), plain.end());

    CatalogueServer catalogue(20000);
    // From here on Api talks to the generated catalogue, which answers without looking at headers,
    // so being signed out does not matter.
    AppConfig::setServer(QStringLiteral("http://127.0.0.1:%1").arg(catalogue.serverPort()));
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(1);
    // The longest gap between two ticks. The server and the cashier's saves run on this same event
    // loop, so their work counts too. The 1 ms interval is included: 30 ms of blocking shows as
    // about 31.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, sinceTick.restart());
    });
    std::vector<double> duringPull;
    QTimer cashier;
    cashier.setInterval(5);
    QObject::connect(&cashier, &QTimer::timeout, [&] { duringPull.push_back(timedSave()); });
    // Must run before the first tick, which measures from here.
    sinceTick.start();
    ticker.start();
    cashier.start();
    start = Steady::now();
    syncWait(Sync::instance().pullCatalogue());
    const double pullSeconds = secondsSince(start);
    ticker.stop();
    cashier.stop();
    std::sort(duringPull.begin(), duringPull.end());
    std::printf("Catalogue pull of 20000 products: %.2f s, %lld products stored, longest event-loop stall %lld ms "
                "(goal <= 50 ms)\n",
                pullSeconds, static_cast<long long>(CatalogRepo::instance().productCount()),
                static_cast<long long>(longestStall));
    // If the cashier's timer never fired, the list is empty and zeros are printed instead of
    // reading past its end.
    std::printf(
        "SalesRepo::save during the pull: %zu sales, longest %.1f ms, median %.1f ms (goal <= 50 ms); "
        "with nothing else running: median %.1f ms, longest %.1f ms\n",
        duringPull.size(), duringPull.empty() ? 0.0 : duringPull.back(),
        duringPull.empty() ? 0.0 : duringPull[duringPull.size() / 2], plain[plain.size() / 2], plain.back());
    // Closed while its folder still exists; temp deletes it when main() returns.
    Db::instance().close();
    return 0;
}
