/*
 * Keeps the server address, business name and currency symbol in one process-wide struct, so the
 * getters answer from memory and do not read the stored preferences. `load` fills the struct from
 * Prefs; before it has run, the built-in defaults answer. The setters change the struct first and
 * then store the same value.
 */
#include "app_config.h"

#include <QRegularExpression>

#include "default_server.h"
#include "money.h"
#include "prefs.h"

namespace {

struct Values {
    QString server = QStringLiteral(ILVARA_DEFAULT_SERVER);
    QString businessName = QStringLiteral("Ilvara");
    QString currency = QStringLiteral("Rs.");
};

Values &values()
{
    static Values v;
    return v;
}

} // namespace

void AppConfig::load()
{
    const Prefs &prefs = Prefs::instance();
    values().server = prefs.stringOr(QStringLiteral("server_url"), defaultServer());
    values().businessName = prefs.stringOr(QStringLiteral("business_name"), QStringLiteral("Ilvara"));
    values().currency = prefs.stringOr(QStringLiteral("currency"), QStringLiteral("Rs."));
}

QString AppConfig::server()
{
    return values().server;
}

QString AppConfig::apiBase()
{
    return values().server + QStringLiteral("/api");
}

QString AppConfig::businessName()
{
    return values().businessName;
}

QString AppConfig::currency()
{
    return values().currency;
}

QString AppConfig::formatMoney(int64_t cents)
{
    return Money::format(cents, currency());
}

void AppConfig::setServer(const QString &text)
{
    values().server = _normalise(text);
    Prefs::instance().setString(QStringLiteral("server_url"), values().server);
}

void AppConfig::setBusiness(const QString &name)
{
    values().businessName = name;
    Prefs::instance().setString(QStringLiteral("business_name"), name);
}

QString AppConfig::defaultServer()
{
    return QStringLiteral(ILVARA_DEFAULT_SERVER);
}

QString AppConfig::_normalise(const QString &text)
{
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}(:\\d+)?"));
    QString s = text.trimmed();
    if (s.isEmpty())
        return defaultServer();
    if (!s.startsWith(QLatin1String("http://")) && !s.startsWith(QLatin1String("https://"))) {
        if (ipv4.match(s).hasMatch() || s.startsWith(QLatin1String("localhost")))
            s.prepend(QLatin1String("http://"));
        else
            s.prepend(QLatin1String("https://"));
    }
    // `apiBase` appends "/api", so a slash left here would be doubled in every address built from
    // it.
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}
