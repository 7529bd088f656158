#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/customer.h"
#include "screen_work.h"

// The customer picker: the local customers matching what is typed, and a new
// customer made on the server, or queued in the outbox while it cannot be
// reached.
//
// Handing the customer back: when one is chosen (a row, or a new customer) the
// model keeps it and emits `picked()`; CustomerPickerPage then emits its
// `chosen(picker)` signal with this model and closes. The screen that opened
// the picker reads the customer in that signal's handler, from C++:
//
//     Q_INVOKABLE void attach(CustomerPickerModel *picker)
//     { if (picker && picker->chosen()) cart.setCustomer(*picker->chosen()); }
//
// The model closes with its page, so nothing may keep the pointer. A customer
// added while offline comes back with id 0: a sale then carries its name and
// phone but no customer id.
class CustomerPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The shop type's word for customers ("Customer", "Patient", …).
    Q_PROPERTY(QString title READ title NOTIFY wordsChanged)
    // One entry per match: badge (the name's first letter, or "?"), name and
    // phone (or "No phone number").
    Q_PROPERTY(QVariantList customers READ customers NOTIFY customersChanged)
    // A new customer is on its way to the server.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    static constexpr int kSearchDelayMs = 200;

    explicit CustomerPickerModel(QObject *parent = nullptr);

    QString title() const;
    QVariantList customers() const;
    bool busy() const { return m_work.busy(); }
    // The customer chosen, once `picked()` has been emitted.
    const std::optional<Customer> &chosen() const { return m_chosen; }

    // The search text changed: search again once typing pauses.
    Q_INVOKABLE void setSearchText(const QString &text);
    // Chooses the customer on row `row` of `customers`.
    Q_INVOKABLE void pick(int row);
    // Makes a customer of the new-customer dialog's fields; a blank name does nothing.
    Q_INVOKABLE void addCustomer(const QString &name, const QString &phone);

    // The badge of a name: its first letter as the eye sees it, or "?".
    static QString badgeOf(const QString &name);

signals:
    void wordsChanged();
    // Each search's result, also when it is the same as before.
    void customersChanged();
    void busyChanged();
    void picked();

private:
    void _search();
    [[nodiscard]] QCoro::Task<> _add(QString name, QString phone);
    void _choose(Customer customer);

    QString m_searchText;
    QTimer m_searchTimer;
    std::vector<Customer> m_customers;
    std::optional<Customer> m_chosen;
    ScreenWork m_work { this, &CustomerPickerModel::busyChanged };
};
