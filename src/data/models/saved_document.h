#pragma once

#include <cstdint>
#include <optional>

#include <QDateTime>
#include <QString>

#include "sqlite/row.h"

// An entry in the index of saved files.
struct SavedDocument {
    std::optional<int64_t> id;
    QString kind; // "receipt", "invoice", "report", "backup"
    QString title;
    std::optional<QString> ref;
    QString path;
    int64_t bytes = 0;
    QDateTime createdAt;

    sql::Row toRow() const;
    static SavedDocument fromRow(const sql::Row &row);
};
