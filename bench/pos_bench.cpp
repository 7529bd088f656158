// The sell screen at 50,000 products: for a cashier's typing (each prefix of
// a few searches, then clearing), how long until the screen's model holds the
// results, and how long the frame that shows them takes (polish, sync and
// render of the 200-tile grid, forced with grabWindow). Goals: results p95
// ≤ 5 ms, for one or two characters too; no frame over 16 ms.
//   scripts/test-env build/bench/pos_bench
#include <cstdio>
#include <vector>

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "bench_till.h"
#include "timed_runs.h"

#include "repo/catalog_repo.h"

namespace
{

using timed::msSince;
using timed::report;
using timed::Steady;

std::vector<Product> catalogue(int count)
{
    static const char *words[]
        = { "soap", "tea", "rice", "dhal", "milk", "biscuit", "sugar", "flour", "oil", "salt" };
    std::vector<Product> list;
    for (int i = 1; i <= count; ++i) {
        Product p;
        p.id = i;
        p.name = QStringLiteral("%1 %2 %3g")
                     .arg(QString::fromLatin1(words[i % 10]))
                     .arg(i)
                     .arg(50 * (i % 9 + 1));
        p.sku = QStringLiteral("SKU-%1").arg(i);
        p.barcode = QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'));
        p.categoryId = i % 12;
        p.priceCents = 100 + i;
        p.stock = i % 5;
        list.push_back(p);
    }
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    BenchTill till;
    const std::vector<Product> products = catalogue(50000);
    for (size_t at = 0; at < products.size(); at += 1000)
        CatalogRepo::instance().replaceSlice(
            std::span(products).subspan(at, std::min<size_t>(1000, products.size() - at)));

    // The copy in memory that answers searches, made as after a download.
    SearchCopy &searchCopy = CatalogRepo::instance().searchCopy();
    QEventLoop making;
    QObject::connect(&searchCopy, &SearchCopy::ready, &making, &QEventLoop::quit);
    const auto madeFrom = Steady::now();
    searchCopy.refresh();
    if (!searchCopy.isCurrent())
        making.exec();
    std::printf("The copy for searches made in %.1f ms, a page at a time\n", msSince(madeFrom));

    QQmlApplicationEngine engine;
    auto *window = BenchTill::showWindow(engine, R"(
        import QtQuick
        import QtQuick.Controls
        import Ilvara
        ApplicationWindow { width: 1366; height: 800; visible: true; PosPage { anchors.fill: parent } }
    )");
    if (!window)
        return 1;
    window->grabWindow();
    QObject *pos
        = window->findChild<QObject *>(QStringLiteral("posPage"))->property("pos").value<QObject *>();

    QStringList typed;
    for (const QString word :
        { QStringLiteral("soap"), QStringLiteral("biscuit 12"), QStringLiteral("SKU-4711"),
            QStringLiteral("4790000031"), QStringLiteral("tea 9"), QStringLiteral("xyz") }) {
        for (int length = 1; length <= word.size(); ++length)
            typed << word.left(length);
        typed << QString();
    }

    std::vector<double> results;
    std::vector<double> shortResults; // one or two characters typed
    std::vector<double> frames;
    for (int round = 0; round < 5; ++round) {
        for (const QString &text : typed) {
            const auto start = Steady::now();
            QMetaObject::invokeMethod(pos, "setSearchText", Q_ARG(QString, text));
            QMetaObject::invokeMethod(pos, "load");
            results.push_back(msSince(start));
            if (text.size() == 1 || text.size() == 2)
                shortResults.push_back(results.back());
            const auto drawn = Steady::now();
            window->grabWindow();
            frames.push_back(msSince(drawn));
        }
    }
    std::printf("Sell screen, 50,000 products, %lld queries typed\n", qlonglong(results.size()));
    report("keystroke to results in the model", results);
    report("  of them 1-2 characters", shortResults);
    report("frame showing them", frames);
    return 0;
}
