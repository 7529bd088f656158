#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QString>

#include "sqlite/row.h"

// How a message leaves the till, in the order the settings list them.
enum class SmsChannel { gateway, deviceSim, deviceApp };

// The outcome of one message. `ok`: sent, handed to the messages application,
// or queued for the gateway; `channel`: the one actually used; `detail`: a
// sentence for the cashier.
struct SmsResult {
    bool ok = false;
    SmsChannel channel = SmsChannel::gateway;
    std::optional<QString> detail;
};

// Text messages to customers: payment reminders, receipt notices and the
// settings' test message, through the server's gateway (queued in the outbox
// while the server cannot be reached) or the messages application. Every
// attempt that reaches a channel is written to sms_log.
class Sms
{
public:
    // Made once by start-up; tests make their own. instance() is that object.
    Sms();
    ~Sms();
    static Sms &instance();

    // A phone number that does not normalise is refused before any channel
    // is tried, and nothing is logged. Channel failures end in the result;
    // only failures other than ApiException reach the caller.
    QCoro::Task<SmsResult> send(QString body, QString phone, std::optional<QString> ref = std::nullopt);
    // Sri Lankan numbering, without "+": 077 123 4567 gives 94771234567.
    static std::optional<QString> normalise(const std::optional<QString> &phone);

    // The two standard messages, in English, ending with the signature.
    QString paymentDue(int64_t amountCents, const QString &customerName) const;
    QString receiptSent(const QString &reference, int64_t amountCents) const;

    // The stored sign-off, else the shop's name.
    QString signature() const;
    void setSignature(const QString &text);
    SmsChannel defaultChannel() const;
    void setDefaultChannel(SmsChannel channel);
    // This platform cannot drive the device's SIM.
    static bool deviceSimAvailable() { return false; }

    // The 200 newest sms_log rows, newest first.
    std::vector<sql::Row> log();

private:
    QCoro::Task<SmsResult> _viaGateway(QString phone, QString body, std::optional<QString> ref);
    SmsResult _viaSim(const QString &phone, const QString &body);
    SmsResult _viaMessagesApp(const QString &phone, const QString &body);
    void _log(const QString &phone, const QString &body, const SmsResult &result,
        const std::optional<QString> &ref);
};
