// Two small tools the test objects share over the till's database: rows as
// QML reads them, and a table moved out of the way so reading it fails, the
// way a damaged database would.
#pragma once

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

#include "db.h"
#include "sqlite/connection.h"

// Each row as a map of these columns.
inline QVariantList rowMaps(const std::vector<sql::Row> &rows, const QStringList &columns)
{
    QVariantList list;
    for (const sql::Row &row : rows) {
        QVariantMap map;
        for (const QString &column : columns)
            map.insert(column, row.value(column));
        list << map;
    }
    return list;
}

// Renames `table` to "<table>_away" when `hidden`, and back when not.
inline void hideTable(const QString &table, bool hidden)
{
    sql::Connection &db = Db::instance().handle();
    const QString away = table + QStringLiteral("_away");
    const bool isAway
        = db.queryOne(QStringLiteral("SELECT name FROM sqlite_master WHERE name = ?"), { away }).has_value();
    if (hidden && !isAway)
        db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, away));
    else if (!hidden && isAway)
        db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(away, table));
}
