#pragma once

#include <cstdint>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/product.h"

class Cart;

// Puts one product into the cart, asking first what the product and the shop
// type need: which variant, what weight, which serial number. The screen
// shows the dialog of the current step and answers it; each answer moves the
// entry on until the product is in the cart or the cashier cancelled.
class ProductEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sell screen's model makes its product entry.")
    Q_PROPERTY(Step step READ step NOTIFY changed)
    Q_PROPERTY(QString productName READ productName NOTIFY changed)
    // The variant sheet's rows: title, subtitle, price, enabled.
    Q_PROPERTY(QVariantList variants READ variants NOTIFY changed)
    // The weight's unit: the product's own, or "kg".
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    // The line's name so far (product and variant), shown when asking for a serial.
    Q_PROPERTY(QString lineName READ lineName NOTIFY changed)
    // The weight dialog: what the field holds, "price × weight  =  amount"
    // for it, and whether it is a weight that can be added.
    Q_PROPERTY(QString weightText READ weightText WRITE setWeightText NOTIFY changed)
    Q_PROPERTY(QString amountLine READ amountLine NOTIFY changed)
    Q_PROPERTY(bool weightReady READ weightReady NOTIFY changed)

public:
    enum Step { Idle, ChooseVariant, AskWeight, AskSerial };
    Q_ENUM(Step)

    explicit ProductEntry(Cart *cart, QObject *parent = nullptr);

    Step step() const { return m_step; }
    bool busy() const { return m_step != Idle; }
    QString productName() const { return m_product.name; }
    QVariantList variants() const;
    QString unit() const;
    QString lineName() const { return m_name; }

    // Starts with `product`; when no question is needed it is added at once.
    void start(const Product &product);

    QString weightText() const { return m_weightText; }
    void setWeightText(const QString &text);
    QString amountLine() const;
    bool weightReady() const;

    Q_INVOKABLE void chooseVariant(int index);
    Q_INVOKABLE void submitWeight();
    // An empty serial number adds the product without one.
    Q_INVOKABLE void submitSerial(const QString &serial);
    Q_INVOKABLE void cancel();

    // A weight as typed: digits with an optional decimal point; nothing else reads.
    static std::optional<double> readWeight(const QString &text);
    // A weight as the amount line writes it: a whole number keeps one decimal (1.0).
    static QString formatWeight(double weight);

signals:
    void changed();
    // The entry is over: `added` tells whether the cart changed.
    void finished(bool added);

private:
    void _afterVariant();
    void _afterWeight();
    void _addToCart();
    void _finish(bool added);
    void _setStep(Step step);

    QPointer<Cart> m_cart;
    Step m_step = Idle;
    Product m_product;
    int64_t m_price = 0;
    QString m_name;
    std::optional<int64_t> m_variantId;
    double m_qty = 1;
    QString m_weightText;
};
