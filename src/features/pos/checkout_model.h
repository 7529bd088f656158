#pragma once

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "cart.h"
#include "cart_lines.h"
#include "customer_picker_model.h"
#include "models/sale.h"
#include "screen_work.h"

// Checkout: the bill's lines, customer, payment and totals, and taking the
// payment. Edits go straight into the sell screen's cart; the screen
// redraws from here on every change.
class CheckoutModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Cart *cart READ cart WRITE setCart NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool offersKitchen READ offersKitchen NOTIFY changed)
    Q_PROPERTY(bool offersTip READ offersTip NOTIFY changed)
    Q_PROPERTY(CartLines *lines READ lines CONSTANT)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
    Q_PROPERTY(QString customerTitle READ customerTitle NOTIFY changed)
    Q_PROPERTY(QString customerSubtitle READ customerSubtitle NOTIFY changed)
    Q_PROPERTY(QString method READ method NOTIFY changed)
    // The chips under the cash field: label, field (the text it writes), cents.
    Q_PROPERTY(QVariantList tenders READ tenders NOTIFY changed)
    // Each totals row: key, label, amount, tappable, strong.
    Q_PROPERTY(QVariantList totals READ totals NOTIFY changed)
    Q_PROPERTY(QString takeText READ takeText NOTIFY changed)

public:
    explicit CheckoutModel(QObject *parent = nullptr);

    Cart *cart() const { return m_cart; }
    void setCart(Cart *cart);
    bool busy() const { return m_work.busy(); }
    QString title() const;
    bool offersKitchen() const;
    bool offersTip() const;
    CartLines *lines() { return &m_lines; }
    bool hasCustomer() const;
    QString customerTitle() const;
    QString customerSubtitle() const;
    QString method() const;
    QVariantList tenders() const;
    QVariantList totals() const;
    QString takeText() const;
    // The sale taken last, for the completed screen.
    const std::optional<Sale> &storedSale() const { return m_stored; }

    Q_INVOKABLE void setMethod(const QString &method);
    // The cash field's text: what it reads as money is the amount received.
    Q_INVOKABLE void setCashText(const QString &text);
    Q_INVOKABLE void minus(int line);
    Q_INVOKABLE void plus(int line);
    // The amount dialogs' answers, as typed (empty is 0).
    Q_INVOKABLE void applyLineDiscount(int line, const QString &amount);
    Q_INVOKABLE void applyBillDiscount(const QString &amount);
    Q_INVOKABLE void applyTip(const QString &amount);
    Q_INVOKABLE void detachCustomer();
    // The customer picker closed with a choice: attach it to the bill.
    Q_INVOKABLE void attachChosen(CustomerPickerModel *picker);
    Q_INVOKABLE void clear();
    // "Take": refuses, asks `confirmShort`, or stores the sale.
    Q_INVOKABLE void complete();
    // The cashier answered "Record it".
    Q_INVOKABLE void recordShort();
    Q_INVOKABLE void sendToKitchen();

signals:
    void changed();
    void busyChanged();
    // Less cash than the total: ask, with this sentence.
    void confirmShort(const QString &message);
    // The sale is stored (`storedSale`): show the completed screen.
    void saleStored();

private:
    // The suggested cash amounts for a total: the total, then the notes above it; at most five.
    static QList<int64_t> _quickTenders(int64_t total);

    void _take();
    [[nodiscard]] QCoro::Task<> _sendToKitchen();

    QPointer<Cart> m_cart;
    CartLines m_lines;
    ScreenWork m_work { this, &CheckoutModel::busyChanged };
    std::optional<Sale> m_stored;
};
