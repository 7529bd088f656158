/*
 * Shows and changes the default channel and signature held by Sms, and sends a test message. Both
 * setters store first and then call load, so the screen shows what Sms really holds, even after a
 * failed store.
 */
#include "sms_settings_model.h"

#include <QPointer>

#include "i18n.h"
#include "notifier.h"
#include "services/sms.h"
#include "user_error.h"

SmsSettingsModel::SmsSettingsModel(QObject *parent)
    : QObject(parent)
{
}

void SmsSettingsModel::load()
{
    const Sms &sms = Sms::instance();
    m_channel = sms.defaultChannel() == SmsChannel::gateway ? QStringLiteral("gateway")
                                                            : QStringLiteral("device_app");
    m_signature = sms.signature();
    emit changed();
}

void SmsSettingsModel::chooseChannel(const QString &id)
{
    // An unknown id changes nothing. "device_sim" is taken only where it is available; otherwise
    // it falls through to the last test, differs from "gateway" and returns too.
    SmsChannel channel = SmsChannel::gateway;
    if (id == QLatin1String("device_app"))
        channel = SmsChannel::deviceApp;
    else if (id == QLatin1String("device_sim") && Sms::deviceSimAvailable())
        channel = SmsChannel::deviceSim;
    else if (id != QLatin1String("gateway"))
        return;
    tellingFailures([channel] { Sms::instance().setDefaultChannel(channel); });
    load();
}

void SmsSettingsModel::setSignature(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    tellingFailures([&trimmed] { Sms::instance().setSignature(trimmed); });
    load();
}

void SmsSettingsModel::sendTest(const QString &phone)
{
    m_sending.run([this, phone] { return _sendTest(phone); });
}

// Takes the phone by value because a reference could dangle once the coroutine suspends. The
// signature is read before that, and only locals and singletons are used afterwards, so no guard
// on the model is needed.
QCoro::Task<> SmsSettingsModel::_sendTest(QString phone)
{
    QString told;
    try {
        const SmsResult result = co_await Sms::instance().send(
            QStringLiteral("Test message from Ilvara. — ") + m_signature, phone);
        told = result.detail.value_or(
            t(result.ok ? QStringLiteral("Message sent") : QStringLiteral("Message did not send")));
    } catch (...) {
        told = userMessage(std::current_exception());
    }
    Notifier::instance().notify(told);
}
