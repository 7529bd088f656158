#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class Database;

struct CheckedLine {
    std::optional<int64_t> productId;
    std::optional<int64_t> variantId;
    std::string name;
    double qty = 0;
    int64_t priceCents = 0;
    int64_t discountCents = 0;
    int64_t costCents = 0;
    double taxRate = 0;
    bool tracksStock = false;

    int64_t lineCents() const;
    int64_t taxCents() const;
    int64_t costTotalCents() const;
};

// A sale body that passed every check, with the figures the server keeps.
struct CheckedSale {
    std::string offlineUuid;
    std::optional<int64_t> customerId;
    std::string method;
    int64_t discountCents = 0;
    int64_t receivedCents = 0;
    std::vector<CheckedLine> lines;

    int64_t subtotalCents() const;
    int64_t taxCents() const;
    int64_t billDiscountCents() const;
    int64_t totalCents() const;
    int64_t changeCents() const;
    int64_t profitCents() const;
};

// Checks one sale of a "/pos/sync" batch against the catalogue. The caller
// holds the database lock. A refusal is a sentence for the cashier.
class SaleCheck {
public:
    static bool isUuid(const std::string &text);
    static std::variant<CheckedSale, std::string> read(const nlohmann::ordered_json &sale, Database &db);
};
