#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "models/saved_document.h"

// The index of documents saved on this till.
class DocumentRepo {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    DocumentRepo();
    ~DocumentRepo();
    static DocumentRepo &instance();

    void record(const SavedDocument &document);
    // Newest first; no limit when `limit` is empty.
    std::vector<SavedDocument> all(const std::optional<QString> &kind = std::nullopt,
                                   std::optional<int64_t> limit = 200);
    void forget(int64_t id);
};
