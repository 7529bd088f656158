/*
 * Drives four Qt list models through changes in their data and checks the rows they end up with
 * and, for three of them, the signals that announced the change. Each test attaches a fatal
 * QAbstractItemModelTester before the changes under test, so a signal that disagrees with the rows
 * aborts the run. Signal spies are created once the starting rows are in place, because a spy
 * keeps counting from its creation. The product tiles are handed lists directly, the history and
 * held bills are read from repositories through load(), and the cart lines follow a live cart.
 */
#include <vector>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "checkout_model.h"
#include "clock.h"
#include "data_fixture.h"
#include "held_orders.h"
#include "local_time.h"
#include "product_tiles.h"
#include "repo/sales_repo.h"
#include "sales_history_model.h"
#include "tables_model.h"

// The sell screen's grid keeps the tiles that stay and says exactly which
// rows went, came or changed; Qt's model tester checks every signal's range.
namespace
{

// Rows are compared by position, not by product id: swapping products 1 and 2 counts as rows 0 to
// 1 changed, with nothing removed or inserted. Growth and shrinkage therefore show up at the end
// of the list.
struct TilesCase {
    const char *name;
    std::vector<int> before; // product ids; a negative id is that product renamed
    std::vector<int> after;
    // Rows removed, changed and inserted, as [first, last]; {-1, -1} when none.
    std::pair<int, int> removed;
    std::pair<int, int> changed;
    std::pair<int, int> inserted;
};

// The sign affects the name alone. Both 2 and -2 give id 2 and price 200, but the names are
// "Product 2" and "Renamed 2", so a changed row can keep its id.
std::vector<Product> products(const std::vector<int> &ids)
{
    std::vector<Product> list;
    for (int id : ids) {
        Product product;
        product.id = std::abs(id);
        product.name
            = (id < 0 ? QStringLiteral("Renamed %1") : QStringLiteral("Product %1")).arg(std::abs(id));
        product.priceCents = 100 * std::abs(id);
        list.push_back(product);
    }
    return list;
}

// Turns the first recorded signal into a [first, last] pair that can be compared with a TilesCase
// field. An argument of 0 means the spy holds dataChanged, which carries model indexes; other
// values read the plain row numbers that follow the parent index.
std::pair<int, int> rangeOf(const QSignalSpy &spy, int firstArgument)
{
    if (spy.isEmpty())
        return { -1, -1 };
    // This check does not stop the function, so with several signals the test fails but the first
    // range is still returned.
    EXPECT_EQ(spy.count(), 1) << "one signal for one show()";
    const QList<QVariant> arguments = spy.first();
    if (firstArgument == 0) // dataChanged(topLeft, bottomRight)
        return { arguments[0].toModelIndex().row(), arguments[1].toModelIndex().row() };
    return { arguments[1].toInt(), arguments[2].toInt() }; // rows…(parent, first, last)
}

} // namespace

class ProductTilesShow : public testing::TestWithParam<TilesCase>
{
};

TEST_P(ProductTilesShow, SaysWhichRowsWentCameOrChanged)
{
    const TilesCase &c = GetParam();
    ProductTiles tiles;
    QAbstractItemModelTester tester(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Shown before the spies exist, so filling the starting list is not counted, though the tester
    // already watches it.
    tiles.show(products(c.before));

    QSignalSpy removed(&tiles, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&tiles, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&tiles, &QAbstractItemModel::dataChanged);
    QSignalSpy counted(&tiles, &ProductTiles::countChanged);
    tiles.show(products(c.after));

    EXPECT_EQ(rangeOf(removed, 1), c.removed);
    EXPECT_EQ(rangeOf(changed, 0), c.changed);
    EXPECT_EQ(rangeOf(inserted, 1), c.inserted);
    // The count signal depends on the size alone: two rows becoming three gives one signal, while
    // a rename among three rows gives none.
    EXPECT_EQ(counted.count(), c.before.size() == c.after.size() ? 0 : 1);
    const std::vector<Product> expected = products(c.after);
    // Has to be fatal, since the loop below uses the model's row numbers to index expected.
    ASSERT_EQ(tiles.count(), int(expected.size()));
    for (int row = 0; row < tiles.count(); ++row)
        EXPECT_EQ(
            tiles.data(tiles.index(row), ProductTiles::NameRole).toString(), expected[size_t(row)].name);
}

// The lambda puts the case name into the test's name. GoogleTest needs these names to be unique
// and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Lists, ProductTilesShow,
    testing::Values(TilesCase { "FromNothing", {}, { 1, 2, 3 }, { -1, -1 }, { -1, -1 }, { 0, 2 } },
        TilesCase { "ToNothing", { 1, 2, 3 }, {}, { 0, 2 }, { -1, -1 }, { -1, -1 } },
        TilesCase { "TheSame", { 1, 2, 3 }, { 1, 2, 3 }, { -1, -1 }, { -1, -1 }, { -1, -1 } },
        TilesCase { "ShorterAtTheEnd", { 1, 2, 3 }, { 1, 2 }, { 2, 2 }, { -1, -1 }, { -1, -1 } },
        TilesCase { "OneRenamedInTheMiddle", { 1, 2, 3 }, { 1, -2, 3 }, { -1, -1 }, { 1, 1 }, { -1, -1 } },
        TilesCase { "SwappedAndOneMore", { 1, 2 }, { 2, 1, 3 }, { -1, -1 }, { 0, 1 }, { 2, 2 } },
        TilesCase { "ShorterAndChanged", { 1, 2, 3, 4 }, { 5, 2 }, { 2, 3 }, { 0, 0 }, { -1, -1 } }),
    [](const testing::TestParamInfo<TilesCase> &param) { return std::string(param.param.name); });

// The history list under the tester while sales come, the filter flips and
// sales are marked sent: every reset and count stays consistent.
class SalesHistoryModelTest : public OfflineDataTest
{
};

TEST_F(SalesHistoryModelTest, StaysAConsistentModelThroughLoadsAndTheFilter)
{
    SalesHistoryModel history;
    QAbstractItemModelTester tester(&history, QAbstractItemModelTester::FailureReportingMode::Fatal);
    history.load();
    EXPECT_EQ(history.rowCount(), 0);

    SalesRepo &repo = SalesRepo::instance();
    repo.save(sale(QStringLiteral("u-1"), { line(std::nullopt, 1, 150) }));
    repo.save(sale(QStringLiteral("u-2"), { line(std::nullopt, 2, 150) }, QStringLiteral("card")));
    history.load();
    ASSERT_EQ(history.rowCount(), 2);
    // Neither sale is marked yet, so this holds whichever of the two comes first.
    EXPECT_FALSE(history.data(history.index(0), SalesHistoryModel::SyncedRole).toBool());

    repo.markSynced(QStringLiteral("u-1"), QStringLiteral("INV-101"));
    // There is no load() between marking u-1 and turning the filter on, so the single row left
    // shows that the filter takes the new mark into account by itself.
    history.setOnlyUnsynced(true);
    ASSERT_EQ(history.rowCount(), 1);
    EXPECT_EQ(
        history.localIdAt(0), history.data(history.index(0), SalesHistoryModel::LocalIdRole).toLongLong());
    history.setOnlyUnsynced(false);
    EXPECT_EQ(history.rowCount(), 2);
    // Row 5 is past the two rows present, and -1 is the answer for a row that does not exist.
    EXPECT_EQ(history.localIdAt(5), -1);
}

// The bill's lines: "+" on one line redraws that row only, a line going to
// nothing removes its row, and a new product adds one at the end.
class CartLinesTest : public OfflineDataTest
{
};

TEST_F(CartLinesTest, AChangeRedrawsOnlyTheRowsItTouches)
{
    // Declared before the checkout that is given its address, so it is destroyed after it.
    Cart cart;
    cart.add(product(1, QStringLiteral("Milk")), 300, std::nullopt, 1);
    cart.add(product(2, QStringLiteral("Bread")), 150, std::nullopt, 1);
    CheckoutModel checkout;
    checkout.setCart(&cart);
    CartLines &lines = *checkout.lines();
    QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.data(lines.index(1), CartLines::NameRole).toString(), "Bread");

    QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&lines, &QAbstractItemModel::modelReset);
    checkout.plus(1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first()[0].toModelIndex().row(), 1);
    EXPECT_EQ(changed.first()[1].toModelIndex().row(), 1);
    EXPECT_EQ(lines.data(lines.index(1), CartLines::QtyRole).toString(), "2");
    // Two of Bread at 150 cents make 300, shown as "3.00".
    EXPECT_EQ(lines.data(lines.index(1), CartLines::AmountRole).toString(), "3.00");

    QSignalSpy removed(&lines, &QAbstractItemModel::rowsRemoved);
    // Milk had a quantity of 1, so this takes it to zero; its row goes and Bread moves up from row
    // 1 to row 0.
    checkout.minus(0);
    EXPECT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.data(lines.index(0), CartLines::NameRole).toString(), "Bread");
    EXPECT_FALSE(removed.isEmpty());

    QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
    // Added to the cart itself rather than through the checkout, so the lines must notice the
    // cart's own change. Bread is the only row left, which puts Tea at row 1.
    cart.add(product(3, QStringLiteral("Tea")), 500, std::nullopt, 1);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first()[1].toInt(), 1);
    EXPECT_EQ(reset.count(), 0) << "the view is never reset: the line with the keyboard keeps it";
}

// The held bills' tiles: a bill taken off hold removes its tile alone, and a
// refresh later on redraws the ages in place; the grid is never reset.
class OrderTilesTest : public OfflineDataTest
{
protected:
    // Runs even when an assertion ends the test early, so the pinned time does not carry over into
    // later tests in the same process.
    void TearDown() override
    {
        Clock::unpin();
        OfflineDataTest::TearDown();
    }
};

TEST_F(OrderTilesTest, ABillGoneRemovesItsTileAndAgesRedrawInPlace)
{
    const QDateTime noon = LocalTime::parse("2026-03-03T12:00:00.000");
    // Holds bills "1", "2" and "3" at 12:00, 12:01 and 12:02, which gives each its own age later
    // on.
    for (int minute = 0; minute < 3; ++minute) {
        Clock::pin(noon.addSecs(60 * minute));
        HeldOrderRepo::instance().hold(
            QString::number(minute + 1), std::nullopt, nlohmann::ordered_json::object(), 100 * (minute + 1));
    }
    TablesModel tables;
    tables.load();
    OrderTiles &tiles = *tables.orders();
    QAbstractItemModelTester tester(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(tiles.count(), 3);
    const auto labels = [&tiles] {
        QStringList shown;
        for (int row = 0; row < tiles.count(); ++row)
            shown << tiles.data(tiles.index(row), OrderTiles::LabelRole).toString();
        return shown;
    };
    QSignalSpy removed(&tiles, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&tiles, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&tiles, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&tiles, &QAbstractItemModel::modelReset);

    HeldOrderRepo::instance().release(QStringLiteral("2"));
    // The release changes the store; loading again brings the tiles in line with it. The clock
    // still stands at 12:02, so the remaining ages are the same as before.
    tables.load();
    EXPECT_EQ(labels(), (QStringList { "1", "3" }));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first()[1].toInt(), 1);
    EXPECT_EQ(removed.first()[2].toInt(), 1);
    EXPECT_TRUE(changed.isEmpty()) << "the same clock: nothing else to redraw";

    // At 12:21 bill "1" has waited 21 minutes and bill "3", held at 12:02, only 19. The level
    // checks below rely on these two ages falling on different sides of the step from Calm to
    // Attention.
    Clock::pin(noon.addSecs(60 * 21));
    tables.load();
    // Both remaining tiles are covered by one signal spanning rows 0 to 1, not one signal per row.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first()[0].toModelIndex().row(), 0);
    EXPECT_EQ(changed.first()[1].toModelIndex().row(), 1);
    EXPECT_EQ(tiles.data(tiles.index(0), OrderTiles::AgeRole).toString(), "21 min");
    EXPECT_EQ(tiles.data(tiles.index(0), OrderTiles::LevelRole).toInt(), OrderTiles::Attention);
    EXPECT_EQ(tiles.data(tiles.index(1), OrderTiles::LevelRole).toInt(), OrderTiles::Calm);
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(reset.isEmpty());
}
