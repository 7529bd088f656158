#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <nlohmann/json.hpp>

#include "models/customer.h"
#include "models/product.h"
#include "models/sale.h"

// The bill being rung up, and all of the till's sale arithmetic. Every
// mutating call notifies `changed` once.
class Cart : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
    Q_PROPERTY(qint64 subtotalCents READ subtotalCents NOTIFY changed)
    Q_PROPERTY(qint64 taxCents READ taxCents NOTIFY changed)
    Q_PROPERTY(qint64 totalCents READ totalCents NOTIFY changed)
    Q_PROPERTY(qint64 receivedCents READ receivedCents NOTIFY changed)
    Q_PROPERTY(qint64 changeCents READ changeCents NOTIFY changed)
    Q_PROPERTY(QString method READ method NOTIFY changed)

public:
    explicit Cart(QObject *parent = nullptr);

    // Mutations
    void add(const Product &product, int64_t priceCents, std::optional<int64_t> variantId, double qty);
    void addLine(const SaleItem &item);
    void setQty(int index, double qty);
    void setLineDiscount(int index, int64_t cents);
    void setBillDiscount(int64_t cents);
    void setTip(int64_t cents);
    // Choosing a method starts the tendering afresh: no cash received yet.
    void setMethod(const QString &method);
    // The cash handed over; it counts only while the method is cash.
    void setReceived(int64_t cents);
    void setCustomer(const std::optional<Customer> &customer);
    void setTable(const std::optional<QString> &table);
    void clear();
    // Adds another bill to this one: its lines (an equal line grows), its
    // discount and its service charge; its customer when this bill has none.
    void addBill(const Cart &other);
    // Replaces the whole state from a held-bill payload; throws UserError
    // naming the field when a value has the wrong type, leaving the cart as it was.
    void loadJson(const nlohmann::ordered_json &payload);

    // Reads
    const std::vector<SaleItem> &items() const { return m_items; }
    const std::optional<Customer> &customer() const { return m_customer; }
    int64_t billDiscountCents() const { return m_billDiscountCents; }
    QString method() const { return m_method; }
    // What is tendered: the cash handed over, the whole total by card, nothing
    // on account. Derived on every read, so no edit leaves it stale.
    int64_t receivedCents() const;
    const std::optional<QString> &note() const { return m_note; }
    const std::optional<QString> &table() const { return m_table; }
    int64_t tipCents() const { return m_tipCents; }
    bool cashRounding() const { return m_cashRounding; }

    bool isEmpty() const { return m_items.empty(); }
    int lineCount() const { return int(m_items.size()); }
    int64_t subtotalCents() const;
    int64_t lineDiscountCents() const;
    int64_t taxCents() const;
    int64_t grossCents() const;
    int64_t roundingCents() const;
    int64_t totalCents() const;
    int64_t changeCents() const;

    Sale toSale() const;
    nlohmann::ordered_json toJson() const;

signals:
    void changed();

private:
    QString _noteForSale() const;
    bool _validIndex(int index) const { return index >= 0 && index < int(m_items.size()); }
    // Runs `change`; when the bill then adds up to more than the till takes,
    // puts the amounts back as they were and throws the cashier's sentence.
    void _withinBounds(const std::function<void()> &change);
    // Holds every discount to what the lines now add up to, so no line and
    // no bill goes below zero whatever was removed or lowered.
    void _clampDiscounts();

    std::vector<SaleItem> m_items;
    std::optional<Customer> m_customer;
    int64_t m_billDiscountCents = 0;
    QString m_method = QStringLiteral("cash");
    int64_t m_receivedCents = 0;
    std::optional<QString> m_note;
    std::optional<QString> m_table;
    int64_t m_tipCents = 0;
    bool m_cashRounding = true;
};
