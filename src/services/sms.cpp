/*
 * Sends a text message through the gateway or the computer's messaging application and notes the
 * outcome in sms_log. send() normalises the number, reads the chosen channel from the preferences,
 * passes the message on and logs what came back. The gateway path hands the message to the sync
 * queue when the server cannot be reached, while the application path only opens a prepared
 * message that the user still has to send. An Sms object registers itself when constructed, and
 * instance() returns the registered one.
 */
#include "sms.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>
#include <nlohmann/json.hpp>

#include "app_config.h"
#include "db.h"
#include "i18n.h"
#include "json_values.h"
#include "local_time.h"
#include "network/api.h"
#include "platform/file_sharing.h"
#include "prefs.h"
#include "receipt.h"
#include "service_slot.h"
#include "session.h"
#include "sync.h"

using Json = nlohmann::ordered_json;

namespace
{

const QString kChannelKey = QStringLiteral("sms_channel");
const QString kSignatureKey = QStringLiteral("sms_signature");

// How sms_log names a channel.
QString logName(SmsChannel channel)
{
    // These names are for the log only. The preference store uses different ones, such as
    // "device_sim", which setDefaultChannel() writes.
    switch (channel) {
    case SmsChannel::gateway:
        return QStringLiteral("gateway");
    case SmsChannel::deviceSim:
        return QStringLiteral("sim");
    case SmsChannel::deviceApp:
        return QStringLiteral("messages-app");
    }
    return QStringLiteral("gateway");
}

// The text as a form-encoded query value. A space becomes "+", so every "+"
// of the text itself must be written %2B (as must "&", "=" and "#").
QByteArray queryValue(const QString &text)
{
    // "a + b" is first encoded as "a%20%2B%20b" and then becomes "a+%2B+b". A "%20" typed in the
    // text is not mistaken for a space, because its percent sign has already turned it into
    // "%2520".
    return QUrl::toPercentEncoding(text).replace("%20", "+");
}

ServiceSlot<Sms> registered;
} // namespace

Sms::Sms()
{
    registered.set(this);
}

Sms::~Sms()
{
    registered.clear(this);
}

Sms &Sms::instance()
{
    return registered.get("Sms");
}

// The arguments are taken by value because this is a coroutine: its own copies last across the
// co_await, while references could outlive the caller's strings.
QCoro::Task<SmsResult> Sms::send(QString body, QString phone, std::optional<QString> ref)
{
    const std::optional<QString> number = normalise(phone);
    // A refused number ends here, before the log is written, so it leaves no row in sms_log.
    if (!number)
        co_return SmsResult { false, SmsChannel::gateway,
            t(QStringLiteral("That is not a phone number we can text.")) };

    SmsResult result;
    const SmsChannel channel = defaultChannel();
    if (channel == SmsChannel::gateway)
        result = co_await _viaGateway(*number, body, ref);
    else if (channel == SmsChannel::deviceSim)
        result = _viaSim(*number, body);
    else
        result = _viaMessagesApp(*number, body);
    _log(*number, body, result, ref);
    co_return result;
}

// Brings a number to digits starting with the prefix 94 where it can tell that the prefix is
// missing. "071 000 0000" loses its spaces and its leading 0 and becomes "94710000000";
// "710000000", nine digits starting with 7, ends up the same.
std::optional<QString> Sms::normalise(const std::optional<QString> &phone)
{
    if (!phone)
        return std::nullopt;
    static const QRegularExpression notDialled(QStringLiteral("[^0-9+]"));
    QString number = *phone;
    number.remove(notDialled);
    if (number.startsWith(QLatin1Char('+')))
        number.remove(0, 1);
    if (number.startsWith(QLatin1Char('0')))
        number.replace(0, 1, QStringLiteral("94"));
    if (number.size() == 9 && number.startsWith(QLatin1Char('7')))
        number.prepend(QStringLiteral("94"));
    // Length is the only test: eight characters or fewer give no number.
    if (number.size() >= 9)
        return number;
    return std::nullopt;
}

QString Sms::paymentDue(int64_t amountCents, const QString &customerName) const
{
    return QStringLiteral("Dear ") + customerName + QStringLiteral(", our records show ")
        + AppConfig::formatMoney(amountCents)
        + QStringLiteral(" is still outstanding. Please settle at your convenience. — ") + signature();
}

QString Sms::receiptSent(const QString &reference, int64_t amountCents) const
{
    return QStringLiteral("Thank you for your purchase. Receipt ") + reference + QStringLiteral(", ")
        + AppConfig::formatMoney(amountCents) + QStringLiteral(". — ") + signature();
}

QString Sms::signature() const
{
    if (const auto stored = Prefs::instance().getString(kSignatureKey))
        return *stored;
    // With no signature stored, the shop's name is read from the profile at each call, so a
    // renamed shop shows in the next message.
    return ShopProfile::load().name;
}

void Sms::setSignature(const QString &text)
{
    Prefs::instance().setString(kSignatureKey, text);
}

SmsChannel Sms::defaultChannel() const
{
    // A missing or unknown value selects the gateway.
    const QString stored = Prefs::instance().stringOr(kChannelKey, QString());
    // A SIM choice made on another platform falls back to the messages application.
    if (stored == QLatin1String("device_sim") || stored == QLatin1String("device_app"))
        return SmsChannel::deviceApp;
    return SmsChannel::gateway;
}

// The ids written here are the ones defaultChannel() compares with, so both must be changed
// together.
void Sms::setDefaultChannel(SmsChannel channel)
{
    QString id = QStringLiteral("gateway");
    if (channel == SmsChannel::deviceSim)
        id = QStringLiteral("device_sim");
    else if (channel == SmsChannel::deviceApp)
        id = QStringLiteral("device_app");
    Prefs::instance().setString(kChannelKey, id);
}

std::vector<sql::Row> Sms::log()
{
    // Returns at most 200 entries, highest id first; older ones stay in the table.
    return Db::instance().handle().select(
        QStringLiteral("sms_log"), { .orderBy = QStringLiteral("id DESC"), .limit = 200 });
}

QCoro::Task<SmsResult> Sms::_viaGateway(QString phone, QString body, std::optional<QString> ref)
{
    Json request = Json::object();
    request["phone"] = phone.toStdString();
    request["message"] = body.toStdString();
    request["ref"] = ref ? Json(ref->toStdString()) : Json(nullptr);

    // Starts as a success without detail; only a refusal or an exception below changes it.
    SmsResult result { true, SmsChannel::gateway, std::nullopt };
    // Kept for the queued copy: a message whose answer was lost is known to
    // the server by this key and is not sent twice.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        const Json answer
            = co_await Api::instance().post(QStringLiteral("/sms/send"), request, std::nullopt, key);
        const Json &ok = jsonvalues::at(answer, "ok");
        // Only an explicit false counts as a refusal. An answer with no "ok", or one that is not a
        // boolean, is taken as sent.
        if (ok.is_boolean() && !ok.get<bool>()) {
            const QString reason = jsonvalues::textOr(jsonvalues::at(answer, "message"), QString()).trimmed();
            result.ok = false;
            result.detail = reason.isEmpty() ? t(QStringLiteral("The gateway refused it.")) : t(reason);
        }
    } catch (const ApiException &e) {
        if (e.offline()) {
            // The same request goes into the queue under the same key. result.ok stays true, and
            // the detail tells the user that the message is waiting.
            Sync::instance().enqueue(QStringLiteral("sms"), request, key);
            result.detail = t(QStringLiteral("Queued — it will send when you are back online."));
        } else {
            Session::instance().tokenRefused(e);
            // Other failures are not queued, so the message has to be sent again by the caller.
            result.ok = false;
            result.detail = t(e.message());
        }
    }
    co_return result;
}

// The result names deviceApp as its channel, so the log shows "messages-app".
SmsResult Sms::_viaSim(const QString &phone, const QString &body)
{
    return _viaMessagesApp(phone, body);
}

SmsResult Sms::_viaMessagesApp(const QString &phone, const QString &body)
{
    // The body is already encoded by queryValue(), so the address is built from encoded bytes;
    // building it from plain text could encode the percent signs again.
    const QUrl url
        = QUrl::fromEncoded("sms:" + phone.toLatin1() + "?body=" + queryValue(body), QUrl::StrictMode);
    // Success means that an application opened, not that the message went out.
    if (FileSharing::instance().openUrl(url))
        return { true, SmsChannel::deviceApp, t(QStringLiteral("Opened in Messages — tap send there.")) };
    return { false, SmsChannel::deviceApp, t(QStringLiteral("No messaging app answered.")) };
}

void Sms::_log(
    const QString &phone, const QString &body, const SmsResult &result, const std::optional<QString> &ref)
{
    sql::Row row;
    row.set(QStringLiteral("phone"), phone);
    row.set(QStringLiteral("body"), body);
    row.set(QStringLiteral("channel"), logName(result.channel));
    row.set(QStringLiteral("status"), result.ok ? QStringLiteral("sent") : QStringLiteral("failed"));
    // An absent detail or ref is stored as an empty QVariant, which keeps it distinct from an
    // empty text.
    row.set(QStringLiteral("error"), result.detail ? QVariant(*result.detail) : QVariant());
    row.set(QStringLiteral("ref"), ref ? QVariant(*ref) : QVariant());
    row.set(QStringLiteral("created_at"), LocalTime::nowIso());
    Db::instance().handle().insert(QStringLiteral("sms_log"), row);
}
