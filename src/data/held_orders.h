#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

#include "clock.h"
#include "sqlite/row.h"

// A bill parked under a label (a table or a name) instead of paid.
struct HeldOrder {
    QString label;
    std::optional<int64_t> seats;
    nlohmann::ordered_json cart = nlohmann::ordered_json::object(); // the cart payload
    int64_t totalCents = 0;
    QDateTime createdAt;
    std::optional<QDateTime> sentToKitchenAt;

    // How long the bill has been open, in milliseconds, as of `now`.
    int64_t openForMs(const QDateTime &now = Clock::now()) const;

    static HeldOrder fromRow(const sql::Row &row);
};

class HeldOrderRepo {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    HeldOrderRepo();
    ~HeldOrderRepo();
    static HeldOrderRepo &instance();

    // Stores or overwrites the bill of `label`, keeping when it was first held
    // and whether it went to the kitchen.
    void hold(const QString &label, const std::optional<QString> &openedBy, const nlohmann::ordered_json &cart,
              int64_t totalCents);
    std::vector<HeldOrder> all();
    int64_t count();
    void release(const QString &label);
    void markSentToKitchen(const QString &label);
};
