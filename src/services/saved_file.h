#pragma once

#include <optional>

#include <QString>

// Where a saved document went: the app-folder path and, when a public copy
// was made, that copy's path.
struct SavedFile {
    QString path;
    std::optional<QString> publicPath;
};
