/*
 * Keeps the sign-in state and account of the till, joining the keychain, the preference store and
 * the HTTP client. A sign-in runs from the server's answer through _accept, which stores the token
 * and hands it to Api, to refresh, which fetches the account and saves it. At start, restore reads
 * the token back; resumeSignedIn may go first, showing the stored account while requests wait for
 * that token. Since these coroutines can overlap, Api's token generation decides whether a late
 * keychain read or a late refusal still counts.
 */
#include "session.h"

#include <QQmlEngine>

#include "app_config.h"
#include "device_info.h"
#include "i18n.h"
#include "json_values.h"
#include "network/api.h"
#include "prefs.h"
#include "secure_store.h"
#include "service_slot.h"
#include "shop_type.h"
#include "user_error.h"

using Json = nlohmann::ordered_json;

namespace {

const QString kToken = QStringLiteral("token");
// Whether a token was left in the keychain, as far as this till knows: it
// lets the start show the sign-in without reading the keychain first.
const QString kSignedIn = QStringLiteral("signed_in");

// An unset preference equals neither true nor false, so the first call always writes, even for
// false. That keeps "unknown" apart from "signed out" for knownSignedOut and knownSignedIn.
void rememberSignedIn(bool value)
{
    Prefs &prefs = Prefs::instance();
    if (prefs.getBool(kSignedIn) == value)
        return;
    try {
        prefs.setBool(kSignedIn, value);
    } catch (const UserError &) {
        // Only a shortcut for the next start: a value not saved costs at
        // worst the sign-in drawn a moment before the home screen.
    }
}

// Anything but an array, a missing list included, gives an empty set; duplicates collapse.
QSet<QString> textsOf(const Json &value)
{
    QSet<QString> set;
    if (!value.is_array())
        return set;
    for (const Json &item : value)
        set.insert(jsonvalues::textOr(item, QStringLiteral("null")));
    return set;
}

// A QSet has no fixed iteration order; sorting makes equal sets give the same stored list.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

std::optional<QString> nonEmptyText(const Json &value)
{
    if (!value.is_string() || value.get_ref<const std::string &>().empty())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

// No value removes the key instead of storing an empty text, so that _loadAccount reads it back as
// no value too.
void storeOptional(const QString &key, const std::optional<QString> &value)
{
    if (value)
        Prefs::instance().setString(key, *value);
    else
        Prefs::instance().remove(key);
}

ServiceSlot<Session> registered;
} // namespace

Session::Session()
{
    registered.set(this);
    // The notice is a translated sentence, so a change of language changes its text.
    connect(&I18n::instance(), &I18n::currentChanged, this, &Session::keychainNoticeChanged);
}

Session::~Session()
{
    registered.clear(this);
}

Session &Session::instance()
{
    return registered.get("Session");
}

Session *Session::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership of the object create() returns and delete
    // it along with itself.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Session::_setSignInNeeded(bool value)
{
    if (m_signInNeeded == value)
        return;
    m_signInNeeded = value;
    emit signInNeededChanged();
}

// Example: a request leaves with generation 3, a new sign-in makes it 4, then the 401 for the old
// token arrives: 3 is not 4, so nothing changes.
void Session::tokenRefused(const ApiException &failure)
{
    if (m_token && failure.signInNeeded() && failure.tokenGeneration() == Api::instance().tokenGeneration())
        _setSignInNeeded(true);
}

QString Session::keychainNotice() const
{
    if (SecureStore::instance().available())
        return QString();
    return t(
        QStringLiteral("This computer's keychain is not available: you will sign in again after a restart."));
}

void Session::_setSignedIn(bool value)
{
    if (m_signedIn == value)
        return;
    m_signedIn = value;
    emit signedInChanged();
}

QCoro::Task<> Session::restore()
{
    // A keychain that cannot be used leaves the till signed out, not stopped.
    const quint64 tokenBefore = Api::instance().tokenGeneration();
    std::optional<QString> stored = co_await SecureStore::instance().read(kToken);
    // Comes before the early return, because the read itself may have found the keychain unusable,
    // whichever token wins.
    emit keychainNoticeChanged();
    // Read after the first frame, it may come after a sign-in or sign-out,
    // which knows better.
    if (Api::instance().tokenGeneration() != tokenBefore)
        co_return;
    m_token = std::move(stored);
    // An empty text counts as no token, so has_value() alone decides below whether the till is
    // signed in.
    if (m_token && m_token->isEmpty())
        m_token.reset();
    // Needed even when there is no token: this call ends the hold begun by resumeSignedIn, and
    // requests would otherwise go on waiting.
    Api::instance().setToken(m_token.value_or(QString()));
    _loadAccount();
    _setSignedIn(m_token.has_value());
    rememberSignedIn(m_token.has_value());
}

// The hold is set before signedInChanged goes out, so a request started by a listener waits
// instead of leaving without a token. m_token stays empty until restore() fills it.
void Session::resumeSignedIn()
{
    Api::instance().holdForToken();
    _loadAccount();
    _setSignedIn(true);
}

void Session::_loadAccount()
{
    const Prefs &prefs = Prefs::instance();
    m_userName = prefs.stringOr(QStringLiteral("user_name"), QString());
    m_role = prefs.stringOr(QStringLiteral("user_role"), QString());
    const QStringList abilities = prefs.getStringList(QStringLiteral("user_abilities")).value_or(QStringList());
    m_abilities = QSet<QString>(abilities.begin(), abilities.end());
    m_businessType = prefs.getString(QStringLiteral("business_type"));
    m_retailCategory = prefs.getString(QStringLiteral("retail_category"));
    const QStringList features = prefs.getStringList(QStringLiteral("user_features")).value_or(QStringList());
    m_features = QSet<QString>(features.begin(), features.end());
    emit accountChanged();
}

// With the preference unset, both this and knownSignedIn() return false: the caller has to treat
// that as a third case.
bool Session::knownSignedOut()
{
    return Prefs::instance().getBool(kSignedIn) == false;
}

bool Session::knownSignedIn()
{
    return Prefs::instance().getBool(kSignedIn) == true;
}

// The reference arguments are copied into the body before the first co_await, as they may not
// outlive it. A failing refresh() reaches the caller, but the token is already accepted by then
// and the till stays signed in.
QCoro::Task<> Session::login(const QString &email, const QString &password)
{
    Json body = Json::object();
    body["email"] = email.trimmed().toStdString();
    body["password"] = password.toStdString();
    body["device_name"] = deviceName().toStdString();
    const Json answer = co_await Api::instance().post(QStringLiteral("/login"), body);
    co_await _accept(answer);
    co_await refresh();
}

QCoro::Task<> Session::pinLogin(const QString &pin)
{
    Json body = Json::object();
    body["pin"] = pin.toStdString();
    body["device_name"] = deviceName().toStdString();
    const Json answer = co_await Api::instance().post(QStringLiteral("/pos/pin-login"), body);
    co_await _accept(answer);
    co_await refresh();
}

// An answer without a usable token throws before anything is changed, so an earlier sign-in
// survives. `answer` is still read after the keychain write, so the caller must keep it alive
// until this task ends.
QCoro::Task<> Session::_accept(const Json &answer)
{
    const Json &token = jsonvalues::at(answer, "token");
    if (!token.is_string() || token.get_ref<const std::string &>().empty())
        throw ApiException(t(QStringLiteral("The server did not issue a token.")), false);
    const QString value = QString::fromStdString(token.get<std::string>());
    // Without a keychain the store holds it in memory: the till works until it stops.
    co_await SecureStore::instance().write(kToken, value);
    emit keychainNoticeChanged();
    // A token held in memory only is gone after a restart, so the next start must not count on
    // one.
    rememberSignedIn(SecureStore::instance().available());
    m_token = value;
    // Raises the token generation, which makes a restore() still waiting for the keychain drop
    // what it read.
    Api::instance().setToken(value);
    _setSignInNeeded(false);
    const Json &name = jsonvalues::at(answer, "name");
    m_userName = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
    emit accountChanged();
    // Signalled last, so that listeners find the token and the user name in place.
    _setSignedIn(true);
}

QCoro::Task<> Session::refresh()
{
    Json me;
    try {
        me = co_await Api::instance().get(QStringLiteral("/me"));
    } catch (const ApiException &e) {
        // Marks the refusal for the screens first; the caller still gets the exception.
        tokenRefused(e);
        throw;
    }
    if (!me.is_object())
        co_return;

    // The new values are stored first and only then held, so that the
    // session never holds what the preference file does not.
    const Json &name = jsonvalues::at(me, "name");
    // A missing name keeps the present one, whereas a missing role becomes empty.
    const QString userName = name.is_string() ? QString::fromStdString(name.get<std::string>()) : m_userName;
    const Json &roleValue = jsonvalues::at(me, "role");
    const QString role
        = roleValue.is_string() ? QString::fromStdString(roleValue.get<std::string>()) : QString();
    const QSet<QString> abilities = textsOf(jsonvalues::at(me, "abilities"));
    const std::optional<QString> businessType = nonEmptyText(jsonvalues::at(me, "business_type"));
    const std::optional<QString> retailCategory = nonEmptyText(jsonvalues::at(me, "retail_category"));
    const QSet<QString> features = textsOf(jsonvalues::at(me, "features"));

    Prefs &prefs = Prefs::instance();
    // If a setter or the commit throws, the batch restores the old preferences and the members
    // below stay untouched. There is no co_await before the commit, so no other task on this
    // thread can slip its changes into the batch.
    Prefs::Batch batch(prefs);
    prefs.setString(QStringLiteral("user_name"), userName);
    prefs.setString(QStringLiteral("user_role"), role);
    prefs.setStringList(QStringLiteral("user_abilities"), sorted(abilities));
    storeOptional(QStringLiteral("business_type"), businessType);
    storeOptional(QStringLiteral("retail_category"), retailCategory);
    prefs.setStringList(QStringLiteral("user_features"), sorted(features));
    prefs.setString(QStringLiteral("me_cache"), QString::fromStdString(me.dump()));
    batch.commit();

    m_userName = userName;
    m_role = role;
    m_abilities = abilities;
    m_businessType = businessType;
    m_retailCategory = retailCategory;
    // Compared before m_features is overwritten; the revision grows only when the set of features
    // differs, not on every refresh.
    const bool featuresChanged = features != m_features;
    m_features = features;
    const Json &business = jsonvalues::at(me, "business");
    if (business.is_string())
        AppConfig::setBusiness(QString::fromStdString(business.get<std::string>()));

    Shop::instance().applyAccountDefault(m_businessType.value_or(QString()), m_retailCategory.value_or(QString()));
    emit accountChanged();
    if (featuresChanged) {
        ++m_revision;
        emit revisionChanged();
    }
}

QCoro::Task<> Session::logout()
{
    if (m_token) {
        try {
            const Json empty = Json::object();
            const Json answer = co_await Api::instance().post(QStringLiteral("/logout"), empty);
            Q_UNUSED(answer);
        } catch (const ApiException &) {
            // Signing out never waits on the server.
        }
    }
    // Token and client are cleared before the keychain is awaited, so new requests go without the
    // token at once, and a pending restore() cannot bring it back.
    m_token.reset();
    Api::instance().setToken(QString());
    _setSignInNeeded(false);
    rememberSignedIn(false);
    co_await SecureStore::instance().remove(kToken);
    emit keychainNoticeChanged();
    _setSignedIn(false);
}

// Trimming drops the blank left when only one part is known: maker "A" and model "B" give "A B",
// model "B" alone gives "B". The name is used only when both maker and model are empty, and only
// together with its own model.
QString Session::deviceName()
{
    const DeviceInfo &info = DeviceInfo::instance();
    if (!info.maker().isEmpty() || !info.model().isEmpty())
        return (info.maker() + QLatin1Char(' ') + info.model()).trimmed();
    if (!info.name().isEmpty() && !info.nameModel().isEmpty())
        return info.name() + QStringLiteral(" (") + info.nameModel() + QLatin1Char(')');
    return QStringLiteral("Ilvara phone");
}

// An empty set means no restriction: with no features known, has("repair_pos") is true; with only
// "inventory_basic" known, it is false.
bool Session::has(const QString &feature) const
{
    return m_features.isEmpty() || m_features.contains(feature);
}

// Follows the rule of has() for an empty set; otherwise at least one of these three features must
// be present, and others do not count.
bool Session::hasAny() const
{
    if (m_features.isEmpty())
        return true;
    for (const char *name : {"inventory_basic", "repair_pos", "kitchen_display"})
        if (m_features.contains(QLatin1String(name)))
            return true;
    return false;
}
