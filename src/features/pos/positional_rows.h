#pragma once

#include <algorithm>
#include <vector>

#include <QAbstractListModel>

// A list model whose rows are handed over as a whole new list each time.
// Rows are matched by position: a row that stays the same is kept, a changed
// one is redrawn in place, and only the end of the list grows or shrinks, so
// a view keeps its delegates, its scroll and the keyboard's place.
template <typename Row> class PositionalRows : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

protected:
    // Shows `rows`; `same(a, b)` says two rows draw alike. True when the
    // number of rows changed.
    template <typename Same> bool _replaceRows(std::vector<Row> rows, Same same)
    {
        const int before = int(m_rows.size());
        const int shared = std::min(before, int(rows.size()));
        if (int(rows.size()) < before) {
            beginRemoveRows({}, shared, before - 1);
            m_rows.resize(size_t(shared));
            endRemoveRows();
        }
        int firstChanged = -1;
        int lastChanged = -1;
        for (int row = 0; row < shared; ++row) {
            if (!same(m_rows[size_t(row)], rows[size_t(row)])) {
                if (firstChanged < 0)
                    firstChanged = row;
                lastChanged = row;
            }
            m_rows[size_t(row)] = std::move(rows[size_t(row)]);
        }
        if (firstChanged >= 0)
            emit dataChanged(index(firstChanged), index(lastChanged));
        if (int(rows.size()) > shared) {
            beginInsertRows({}, shared, int(rows.size()) - 1);
            for (size_t row = size_t(shared); row < rows.size(); ++row)
                m_rows.push_back(std::move(rows[row]));
            endInsertRows();
        }
        return int(m_rows.size()) != before;
    }

    // Every row's texts may have changed (the language, the shop type).
    void _redrawAll()
    {
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    }

    std::vector<Row> m_rows;
};
