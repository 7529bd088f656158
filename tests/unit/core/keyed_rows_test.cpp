/*
 * Drives a list model from one set of rows to another and checks which signals it sends on the
 * way. A small subclass turns each letter of a string into a row, so two short strings describe a
 * whole change. Each case shows the first string, logs the signals sent while the second is shown,
 * and then compares the log, the final rows and the number of countChanged signals.
 */
#include <vector>

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include "keyed_rows.h"

// Rows matched by key: each change is told as the removes, inserts, moves and
// redraws that turn the old rows into the new ones, never as a reset; Qt's
// model tester checks every signal against the rows.
namespace
{

// Rows written as letters: the lower-case letter is the key, the letter as
// written is what the row draws ("B" is row "b" drawn differently).
class LetterRows : public KeyedRows
{
public:
    // Must differ from KeyedRows::KeyRole, which the same model answers as well.
    static constexpr int LetterRole = Qt::UserRole + 1;

    LetterRows()
        : KeyedRows({ { LetterRole, "letter" } }, nullptr)
    {
    }
    void show(const QString &letters)
    {
        std::vector<Row> rows;
        // "aBc" gives the keys a, b and c, so going there from "abc" changes only what row b draws
        // and counts as a redraw, not as a new row. No string in these tests repeats a letter, so
        // the keys are unique.
        for (QChar letter : letters)
            rows.push_back({ QString(letter.toLower()), { { LetterRole, QString(letter) } } });
        _replaceRows(std::move(rows));
    }
    // Reads the rows back through data(), the way a view does, so the role lookup is checked along
    // with the order.
    QString shown() const
    {
        QString letters;
        for (int row = 0; row < count(); ++row)
            letters += data(index(row), LetterRole).toString();
        return letters;
    }
};

// What a model told, in order: "removed 1-2", "inserted 0-0", "moved 2 to 0", "changed 1-1", "reset".
std::vector<std::string> told(LetterRows &rows, const QString &letters)
{
    std::vector<std::string> log;
    const auto add = [&log](const QString &line) { log.push_back(line.toStdString()); };
    // Owns the connections: they end when this object is destroyed on return, so no later signal
    // can reach the local log that the lambdas hold by reference.
    QObject context;
    QObject::connect(
        &rows, &QAbstractItemModel::rowsRemoved, &context, [add](const QModelIndex &, int first, int last) {
            add(QStringLiteral("removed %1-%2").arg(first).arg(last));
        });
    QObject::connect(
        &rows, &QAbstractItemModel::rowsInserted, &context, [add](const QModelIndex &, int first, int last) {
            add(QStringLiteral("inserted %1-%2").arg(first).arg(last));
        });
    // Qt gives the target as the row in front of which the moved row is put, counted before the
    // move. The end of the moved range is not logged.
    QObject::connect(&rows, &QAbstractItemModel::rowsMoved, &context,
        [add](const QModelIndex &, int first, int, const QModelIndex &, int to) {
            add(QStringLiteral("moved %1 to %2").arg(first).arg(to));
        });
    QObject::connect(&rows, &QAbstractItemModel::dataChanged, &context,
        [add](const QModelIndex &first, const QModelIndex &last) {
            add(QStringLiteral("changed %1-%2").arg(first.row()).arg(last.row()));
        });
    QObject::connect(
        &rows, &QAbstractItemModel::modelReset, &context, [add] { add(QStringLiteral("reset")); });
    rows.show(letters);
    return log;
}

// The strings are the rows before and after the change; the list holds the expected log in order,
// and an empty one means that no signal may be sent.
struct KeyedCase {
    const char *name;
    const char *before;
    const char *after;
    std::vector<std::string> told;
};

} // namespace

class KeyedRowsReplace : public testing::TestWithParam<KeyedCase>
{
};

TEST_P(KeyedRowsReplace, TellsOnlyTheRowsThatChanged)
{
    const KeyedCase &c = GetParam();
    LetterRows rows;
    // Attached while the model is still empty, so it follows the first filling too. In Fatal mode
    // an inconsistent signal ends the whole test program.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    rows.show(QString::fromLatin1(c.before));
    int counted = 0;
    // Connected after the first show(), so only the change under test is counted.
    QObject::connect(&rows, &KeyedRows::countChanged, [&counted] { ++counted; });

    EXPECT_EQ(told(rows, QString::fromLatin1(c.after)), c.told);
    EXPECT_EQ(rows.shown(), QString::fromLatin1(c.after));
    // The count is told once per replacement, however many ranges changed: "abcde" to "bd" removes
    // three ranges but gives one signal, and "ab" to "xy" gives none because the length stays the
    // same.
    EXPECT_EQ(counted, qstrlen(c.before) == qstrlen(c.after) ? 0 : 1);
}

// Row numbers hold at the moment of each signal. Removes run from the end, so "abcde" to "bd"
// loses rows 4, 2 and 0 without shifting those still to go. For "abcde" to "xaDe", removing 1-2
// leaves "ade", inserting at 0 gives "xade", and only then is d redrawn at row 2.
INSTANTIATE_TEST_SUITE_P(Lists, KeyedRowsReplace,
    testing::Values(KeyedCase { "FromNothing", "", "abc", { "inserted 0-2" } },
        KeyedCase { "ToNothing", "abc", "", { "removed 0-2" } }, KeyedCase { "TheSame", "abc", "abc", {} },
        KeyedCase { "OneGoneFromTheMiddle", "abcd", "abd", { "removed 2-2" } },
        KeyedCase { "TwoGoneApart", "abcde", "bd", { "removed 4-4", "removed 2-2", "removed 0-0" } },
        KeyedCase { "OneNewInTheMiddle", "abd", "abcd", { "inserted 2-2" } },
        KeyedCase { "NewOnesAtTheTop", "abc", "xyabc", { "inserted 0-1" } },
        KeyedCase { "OneRedrawn", "abc", "aBc", { "changed 1-1" } },
        KeyedCase { "NeighboursRedrawnAsOneRange", "abcd", "aBCd", { "changed 1-2" } },
        KeyedCase { "RedrawnApart", "abcd", "AbcD", { "changed 0-0", "changed 3-3" } },
        KeyedCase { "LastMovedToTheTop", "abc", "cab", { "moved 2 to 0" } },
        KeyedCase { "GoneNewAndRedrawn", "abcde", "xaDe", { "removed 1-2", "inserted 0-0", "changed 2-2" } },
        KeyedCase { "AllReplaced", "ab", "xy", { "removed 0-1", "inserted 0-1" } }),
    [](const testing::TestParamInfo<KeyedCase> &param) { return std::string(param.param.name); });

TEST(KeyedRows, AnswersItsKeyAndNothingOutsideItsRows)
{
    LetterRows rows;
    rows.show(QStringLiteral("aB"));
    EXPECT_EQ(rows.keyAt(1), QVariant(QStringLiteral("b")));
    EXPECT_EQ(rows.data(rows.index(1), KeyedRows::KeyRole), QVariant(QStringLiteral("b")));
    // A row outside the list gives an invalid value, so callers need no range check of their own.
    EXPECT_FALSE(rows.keyAt(2).isValid());
    EXPECT_FALSE(rows.keyAt(-1).isValid());
    EXPECT_FALSE(rows.data(rows.index(0), Qt::UserRole + 7).isValid());
    EXPECT_EQ(rows.roleNames().value(KeyedRows::KeyRole), "key");
    EXPECT_EQ(rows.roleNames().value(LetterRows::LetterRole), "letter");
}
