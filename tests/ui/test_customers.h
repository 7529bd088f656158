// The customers of the UI tests and the messages sent to them: customers
// stored on this till only, those the demo server has, the one a customer
// picker hands back, debtors in numbers, the SMS log and the SMS settings.
// To QML it is "TestCustomers".
#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class TestCustomers : public QObject
{
    Q_OBJECT

public:
    static TestCustomers &instance();

    // A customer given as the server sends it, stored on this till only.
    Q_INVOKABLE void putCustomer(const QString &json);
    // `count` customers owing 10.00, 10.01, … with a phone each, on this till only.
    Q_INVOKABLE void putDebtors(int count);
    // Customers as id, name, phone (null when none), creditCents and dueCents:
    // those the picker's search finds here, those the server has, and the one
    // a picker hands back, read as the screen that opened it reads it.
    Q_INVOKABLE QVariantList localCustomers(const QString &query);
    Q_INVOKABLE QVariantList serverCustomers();
    Q_INVOKABLE QVariantMap chosenCustomer(QObject *picker);
    // No customers and no messages on this till.
    Q_INVOKABLE void clear();

    // A row of the message log as Sms writes it.
    Q_INVOKABLE void addMessage(const QString &phone, const QString &body, const QString &channel,
        const QString &status, const QString &createdAt);
    // The message log as phone, body, channel, status, error and ref, newest first.
    Q_INVOKABLE QVariantList messageLog();
    // Every row of the message log, however old.
    Q_INVOKABLE int messageLogCount();
    Q_INVOKABLE QString smsSignature();
    // Stores the SMS channel as the settings do: "gateway", "device_sim" or "device_app".
    Q_INVOKABLE void setSmsChannel(const QString &stored);

private:
    TestCustomers() = default;
};
