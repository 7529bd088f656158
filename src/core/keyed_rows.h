#pragma once

#include <map>
#include <vector>

#include <QAbstractListModel>
#include <QVariant>

// A list model whose rows are handed over as a whole new list each time and
// matched by key (a path, an id, a label): a row whose key went is removed
// where it stood, a new one is inserted where it belongs, a moved one moves,
// and a row that stays but draws differently is redrawn in place. A view
// keeps its delegates, its current row, the keyboard and its scroll.
//
// Every row answers the role "key" with its key; a subclass names its other
// roles (from Qt::UserRole + 1) and composes the rows.
class KeyedRows : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int KeyRole = Qt::UserRole;

    struct Row {
        QVariant key;
        std::map<int, QVariant> values; // by role
    };

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // The key of `row`, or nothing when there is no such row.
    QVariant keyAt(int row) const;

signals:
    void countChanged();

protected:
    // `roles`: the subclass's roles and their names in QML.
    KeyedRows(QHash<int, QByteArray> roles, QObject *parent);

    // Shows `rows`, whose keys are distinct.
    void _replaceRows(std::vector<Row> rows);

private:
    int _find(const QVariant &key, int from) const;

    QHash<int, QByteArray> m_roles;
    std::vector<Row> m_rows;
};
