#include "portal_system_theme.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDebug>

namespace
{

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// SLOT() spelled out: the bus looks the slot up by this exact text, and a
// formatter would put blanks after the commas inside the macro.
const char *const kSettingChangedSlot = "1settingChanged(QString,QString,QDBusVariant)";

// Read answers a variant inside a variant.
std::optional<uint> schemeOf(QVariant value)
{
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme;
}

} // namespace

PortalSystemTheme::PortalSystemTheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The bus finds the slot's argument types by name: make sure this one has its name.
    qRegisterMetaType<QDBusVariant>();
    if (!bus.connect(
            kService, kPath, kInterface, QStringLiteral("SettingChanged"), this, kSettingChangedSlot))
        qWarning().noquote() << "The desktop's colour scheme is read at start only:"
                             << bus.lastError().message();
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    // Never waits: the window comes up with the palette's choice meanwhile.
    m_read = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(m_read, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        if (reply.isError())
            return;
        if (const std::optional<uint> scheme = schemeOf(reply.value()))
            _set(fromColorScheme(*scheme));
    });
}

PortalSystemTheme::~PortalSystemTheme()
{
    // A call still in flight when the till ends would be left behind by the
    // bus connection; its answer (or its two-second limit) is near at hand.
    if (m_read && !m_read->isFinished())
        m_read->waitForFinished();
}

void PortalSystemTheme::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != kGroup || key != kKey)
        return;
    if (const std::optional<uint> scheme = schemeOf(value.variant()))
        _set(fromColorScheme(*scheme));
    else
        _set(std::nullopt);
}

std::optional<bool> PortalSystemTheme::fromColorScheme(uint value)
{
    if (value == 1)
        return true;
    if (value == 2)
        return false;
    return std::nullopt;
}

void PortalSystemTheme::_set(std::optional<bool> dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}
