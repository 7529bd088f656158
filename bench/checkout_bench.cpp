// "Take" at a till that has already stored 100,000 sales: from the call that
// takes the payment until the first frame of the completed screen is drawn
// (the save, the outbox row and building the screen included; printing runs
// after it and is not waited for), against a bare SalesRepo::save of the same
// bill. Goal: Take ≤ 50 ms.
//   scripts/test-env build/bench/checkout_bench
#include <cstdio>
#include <vector>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include "bench_till.h"
#include "stored_sales.h"
#include "timed_runs.h"

#include "cart.h"
#include "db.h"
#include "repo/sales_repo.h"

namespace
{

using timed::msSince;
using timed::report;
using timed::Steady;

constexpr int kStoredSales = 100000;
constexpr int kRounds = 40;

void fill(Cart &cart)
{
    Product tea;
    tea.id = 1;
    tea.name = QStringLiteral("Ceylon Tea 400 g");
    tea.priceCents = 11500;
    Product bun;
    bun.id = 2;
    bun.name = QStringLiteral("Bun");
    bun.priceCents = 6500;
    cart.clear();
    cart.add(tea, tea.priceCents, std::nullopt, 2);
    cart.add(bun, bun.priceCents, std::nullopt, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    BenchTill till;
    bench_data::storeSales(kStoredSales);

    Cart cart;
    std::vector<double> bare;
    for (int round = 0; round < kRounds; ++round) {
        fill(cart);
        const Sale sale = cart.toSale();
        const auto start = Steady::now();
        SalesRepo::instance().save(sale);
        bare.push_back(msSince(start));
    }

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("benchCart"), &cart);
    // Without the slide between screens: the frame drawn first is then the
    // completed screen in place, not the start of an animation.
    auto *window = BenchTill::showWindow(engine, R"(
        import QtQuick
        import QtQuick.Controls
        import Ilvara
        ApplicationWindow {
            width: 1366; height: 800; visible: true
            function restart() { stack.clear(); stack.push(checkoutScreen, { cart: benchCart }) }
            StackView {
                id: stack
                objectName: "stack"
                anchors.fill: parent
                pushEnter: null; pushExit: null; popEnter: null; popExit: null; replaceEnter: null; replaceExit: null
            }
            Component { id: checkoutScreen; CheckoutPage {} }
        }
    )");
    if (!window)
        return 1;
    auto *stack = window->findChild<QQuickItem *>(QStringLiteral("stack"));

    std::vector<double> take;
    std::vector<double> built;
    std::vector<double> frames;
    std::vector<double> idleFrames;
    for (int round = 0; round < kRounds; ++round) {
        fill(cart);
        QMetaObject::invokeMethod(window, "restart");
        window->grabWindow();
        // What drawing and reading back an unchanged window costs here, for comparison.
        const auto idle = Steady::now();
        window->grabWindow();
        idleFrames.push_back(msSince(idle));
        auto *checkout
            = stack->property("currentItem").value<QObject *>()->property("checkout").value<QObject *>();
        QMetaObject::invokeMethod(checkout, "setCashText", Q_ARG(QString, QStringLiteral("300")));
        const auto start = Steady::now();
        QMetaObject::invokeMethod(checkout, "complete");
        built.push_back(msSince(start));
        const auto drawn = Steady::now();
        window->grabWindow();
        frames.push_back(msSince(drawn));
        take.push_back(msSince(start));
        if (stack->property("depth").toInt() != 2) {
            std::fprintf(stderr, "The completed screen did not open.\n");
            return 1;
        }
        app.processEvents(); // the first print's failure (no printer) and the outbox pass
        // The screens cleared away go now: outside an event loop nothing else
        // deletes them, and every one left would follow the shared cart.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::printf("Take with %d sales stored, %d rounds\n", kStoredSales, kRounds);
    report("bare SalesRepo::save", bare);
    report("  stored and the screen built", built);
    report("  its first frame", frames);
    report("Take to the completed screen drawn", take);
    report("(a frame of checkout, nothing changed)", idleFrames);
    return 0;
}
