/*
 * Turns a whole new list into the smallest steps a view can follow. `_replaceRows` first removes
 * the rows whose keys are gone, then walks the new order from the top, inserting, moving or
 * updating until each position matches, and last trims leftovers. Each change to `m_rows` stands
 * between its begin and end calls, as Qt's model contract requires, so views never see rows they
 * were not told about.
 */
#include "keyed_rows.h"

#include <algorithm>
#include <iterator>

#include <QSet>

KeyedRows::KeyedRows(QHash<int, QByteArray> roles, QObject *parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles))
{
    // Added here so a subclass need not list it; an entry it gave for the same role is
    // overwritten.
    m_roles.insert(KeyRole, "key");
}

int KeyedRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    if (role == KeyRole)
        return row.key;
    const auto value = row.values.find(role);
    return value == row.values.end() ? QVariant() : value->second;
}

QHash<int, QByteArray> KeyedRows::roleNames() const
{
    return m_roles;
}

QVariant KeyedRows::keyAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[size_t(row)].key : QVariant();
}

int KeyedRows::_find(const QVariant &key, int from) const
{
    for (int row = from; row < count(); ++row) {
        if (m_rows[size_t(row)].key == key)
            return row;
    }
    return -1;
}

// For example, old A B C D and new B E D A: C is removed, B moves to the front (B A D), E is
// inserted (B E A D), and D moves before A (B E D A). A is then already in place.
void KeyedRows::_replaceRows(std::vector<Row> rows)
{
    const int before = count();
    const int after = int(rows.size());
    // QVariant has no hash, so the set holds the keys as text.
    QSet<QString> wanted;
    for (const Row &row : rows)
        wanted.insert(row.key.toString());

    // The rows whose key went, a run of neighbours at a time, from the end so
    // the positions still to look at do not shift.
    for (int last = count() - 1; last >= 0; --last) {
        if (wanted.contains(m_rows[size_t(last)].key.toString()))
            continue;
        int first = last;
        while (first > 0 && !wanted.contains(m_rows[size_t(first - 1)].key.toString()))
            --first;
        beginRemoveRows({}, first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first;
    }

    // Then in the new order; the rows before `at` are in their place. Redrawn
    // neighbours are told as one range.
    int changedFirst = -1;
    int changedLast = -1;
    const auto tellChanged = [&] {
        if (changedFirst >= 0)
            emit dataChanged(index(changedFirst), index(changedLast));
        changedFirst = -1;
    };
    for (int at = 0; at < after; ++at) {
        // Rows before `at` are settled, so the search starts at `at`; a match is therefore either
        // in place or further down.
        const int found = _find(rows[size_t(at)].key, at);
        if (found < 0) {
            // New rows that follow one another go in as one insertion. Their contents are moved
            // out of `rows`, which is fine because the loop jumps past them.
            int end = at + 1;
            while (end < after && _find(rows[size_t(end)].key, at) < 0)
                ++end;
            tellChanged();
            beginInsertRows({}, at, end - 1);
            m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin() + at),
                std::make_move_iterator(rows.begin() + end));
            endInsertRows();
            at = end - 1;
            continue;
        }
        if (found > at) {
            tellChanged();
            beginMoveRows({}, found, found, {}, at);
            // Takes the row at `found` to `at` and shifts those between down by one: with `at` 0
            // and `found` 2, A B C becomes C A B.
            std::rotate(m_rows.begin() + at, m_rows.begin() + found, m_rows.begin() + found + 1);
            endMoveRows();
        }
        Row &row = m_rows[size_t(at)];
        if (row.values != rows[size_t(at)].values) {
            row.values = std::move(rows[size_t(at)].values);
            // A gap ends the range, so unchanged rows between two changed ones are not redrawn.
            if (changedFirst >= 0 && changedLast != at - 1)
                tellChanged();
            if (changedFirst < 0)
                changedFirst = at;
            changedLast = at;
        }
    }
    tellChanged();

    // Only when a key stood twice in the old rows.
    if (count() > after) {
        beginRemoveRows({}, after, count() - 1);
        m_rows.resize(size_t(after));
        endRemoveRows();
    }
    // Compared once at the end: as many rows removed as inserted gives no signal.
    if (count() != before)
        emit countChanged();
}
