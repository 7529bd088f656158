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

    // Worked out by the check.
    int64_t totalCents = 0; // price x qty - discount
    int64_t taxCents = 0;
    int64_t costTotalCents = 0;
};

// A sale body that passed every check, with the figures the server keeps.
struct CheckedSale {
    std::string offlineUuid;
    std::optional<int64_t> customerId;
    std::string method;
    int64_t discountCents = 0;
    int64_t receivedCents = 0;
    std::vector<CheckedLine> lines;

    // Worked out by the check.
    int64_t subtotalCents = 0;
    int64_t taxCents = 0;
    int64_t billDiscountCents = 0;
    int64_t totalCents = 0;
    int64_t changeCents = 0;
    int64_t profitCents = 0;
};

// Checks one sale of a "/pos/sync" batch against the catalogue and works out
// its figures. The caller holds the database lock. A refusal is a sentence for
// the cashier. Every amount received or worked out stays within 10^11 cents
// and every quantity within 10^6, so no sum can overflow.
class SaleCheck {
public:
    static bool isUuid(const std::string &text);
    static std::variant<CheckedSale, std::string> read(const nlohmann::ordered_json &sale, Database &db);
};
