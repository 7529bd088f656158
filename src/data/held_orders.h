#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

#include "clock.h"
#include "sqlite/row.h"
#include "user_error.h"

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

// Holding under a label that holds another bill, without saying what to do with it.
class HeldLabelTaken : public UserError
{
public:
    explicit HeldLabelTaken(const QString &label);
};

class HeldOrderRepo {
public:
    // Made once by start-up; tests make their own. instance() is that object.
    HeldOrderRepo();
    ~HeldOrderRepo();
    static HeldOrderRepo &instance();

    // What `hold` does when the label already holds another bill.
    enum class WhenTaken {
        Refuse, // throw HeldLabelTaken: the cashier has not been asked
        Replace, // the other bill goes; this one starts afresh under the label
        Update, // the cart given is the other bill with this one added to it
    };

    // Holds `cart` under `label`. `from` is the label the bill was opened
    // from, if any: holding it there again keeps when it was first held and
    // whether it went to the kitchen; holding it elsewhere moves it, freeing
    // `from` in the same transaction, so a bill is never in two places.
    void hold(const QString &label, const std::optional<QString> &openedBy,
        const nlohmann::ordered_json &cart, int64_t totalCents,
        const std::optional<QString> &from = std::nullopt, WhenTaken whenTaken = WhenTaken::Refuse);
    std::optional<HeldOrder> find(const QString &label);
    std::vector<HeldOrder> all();
    int64_t count();
    void release(const QString &label);
    void markSentToKitchen(const QString &label);
};
