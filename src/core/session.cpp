#include "session.h"

#include <QQmlEngine>

#include "app_config.h"
#include "device_info.h"
#include "network/api.h"
#include "prefs.h"
#include "secure_store.h"
#include "shop_type.h"

using Json = nlohmann::ordered_json;

namespace {

const QString kToken = QStringLiteral("token");

QSet<QString> textsOf(const Json &value)
{
    QSet<QString> set;
    if (!value.is_array())
        return set;
    for (const Json &item : value)
        set.insert(item.is_string() ? QString::fromStdString(item.get<std::string>())
                                    : QString::fromStdString(item.dump()));
    return set;
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

const Json &field(const Json &object, const char *key)
{
    static const Json null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

std::optional<QString> nonEmptyText(const Json &value)
{
    if (!value.is_string() || value.get_ref<const std::string &>().empty())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

void storeOptional(const QString &key, const std::optional<QString> &value)
{
    if (value)
        Prefs::instance().setString(key, *value);
    else
        Prefs::instance().remove(key);
}

} // namespace

Session &Session::instance()
{
    static Session *session = new Session; // lives as long as the process
    return *session;
}

Session *Session::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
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
    m_token = co_await SecureStore::instance().read(kToken);
    if (m_token && m_token->isEmpty())
        m_token.reset();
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
    _setSignedIn(m_token.has_value());
}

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

QCoro::Task<> Session::_accept(const Json &answer)
{
    const Json &token = answer.is_object() ? field(answer, "token") : Json();
    if (!token.is_string() || token.get_ref<const std::string &>().empty())
        throw ApiException(QStringLiteral("The server did not issue a token."), false);
    const QString value = QString::fromStdString(token.get<std::string>());
    m_token = value;
    co_await SecureStore::instance().write(kToken, value);
    const Json &name = field(answer, "name");
    m_userName = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
    emit accountChanged();
    _setSignedIn(true);
}

QCoro::Task<> Session::refresh()
{
    const Json me = co_await Api::instance().get(QStringLiteral("/me"));
    if (!me.is_object())
        co_return;

    const Json &name = field(me, "name");
    if (name.is_string())
        m_userName = QString::fromStdString(name.get<std::string>());
    const Json &role = field(me, "role");
    m_role = role.is_string() ? QString::fromStdString(role.get<std::string>()) : QString();
    m_abilities = textsOf(field(me, "abilities"));
    m_businessType = nonEmptyText(field(me, "business_type"));
    m_retailCategory = nonEmptyText(field(me, "retail_category"));
    const QSet<QString> features = textsOf(field(me, "features"));
    const bool featuresChanged = features != m_features;
    m_features = features;
    const Json &business = field(me, "business");
    if (business.is_string())
        AppConfig::setBusiness(QString::fromStdString(business.get<std::string>()));

    Prefs &prefs = Prefs::instance();
    prefs.setString(QStringLiteral("user_name"), m_userName);
    prefs.setString(QStringLiteral("user_role"), m_role);
    prefs.setStringList(QStringLiteral("user_abilities"), sorted(m_abilities));
    storeOptional(QStringLiteral("business_type"), m_businessType);
    storeOptional(QStringLiteral("retail_category"), m_retailCategory);
    prefs.setStringList(QStringLiteral("user_features"), sorted(m_features));
    prefs.setString(QStringLiteral("me_cache"), QString::fromStdString(me.dump()));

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
    m_token.reset();
    std::exception_ptr keychainError;
    try {
        co_await SecureStore::instance().remove(kToken);
    } catch (...) {
        keychainError = std::current_exception();
    }
    _setSignedIn(false);
    if (keychainError)
        std::rethrow_exception(keychainError);
}

QString Session::deviceName()
{
    const DeviceInfo &info = DeviceInfo::instance();
    if (!info.maker().isEmpty() || !info.model().isEmpty())
        return (info.maker() + QLatin1Char(' ') + info.model()).trimmed();
    if (!info.name().isEmpty() && !info.nameModel().isEmpty())
        return info.name() + QStringLiteral(" (") + info.nameModel() + QLatin1Char(')');
    return QStringLiteral("Ilvara phone");
}

bool Session::has(const QString &feature) const
{
    return m_features.isEmpty() || m_features.contains(feature);
}

bool Session::hasAny() const
{
    if (m_features.isEmpty())
        return true;
    for (const char *name : {"inventory_basic", "repair_pos", "kitchen_display"})
        if (m_features.contains(QLatin1String(name)))
            return true;
    return false;
}
