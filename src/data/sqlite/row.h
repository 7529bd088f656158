#pragma once

#include <utility>

#include <QString>
#include <QStringList>
#include <QVariant>

namespace sql {

// One row: column names with their values, in column order. A null QVariant
// stands for SQL NULL (an absent value); integers are qlonglong, reals double,
// texts QString.
class Row {
public:
    Row() = default;
    // Columns named once for a whole result; the names must differ.
    Row(QStringList columns, QVariantList values)
        : m_columns(std::move(columns))
        , m_values(std::move(values))
    {
    }

    void set(const QString &column, const QVariant &value)
    {
        const qsizetype at = m_columns.indexOf(column);
        if (at >= 0) {
            m_values[at] = value;
        } else {
            m_columns << column;
            m_values << value;
        }
    }
    QVariant value(const QString &column) const
    {
        const qsizetype at = m_columns.indexOf(column);
        return at >= 0 ? m_values.at(at) : QVariant();
    }
    bool isNull(const QString &column) const { return value(column).isNull(); }
    bool has(const QString &column) const { return m_columns.contains(column); }

    const QStringList &columns() const { return m_columns; }
    const QVariantList &values() const { return m_values; }
    qsizetype size() const { return m_columns.size(); }

private:
    QStringList m_columns;
    QVariantList m_values;
};

} // namespace sql
