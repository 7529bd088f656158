#include "notifier.h"

#include <QQmlEngine>
#include <QtDebug>

#include "service_slot.h"

namespace
{
ServiceSlot<Notifier> registered;
} // namespace

Notifier::Notifier()
{
    registered.set(this);
}

Notifier::~Notifier()
{
    registered.clear(this);
}

Notifier &Notifier::instance()
{
    return registered.get("Notifier");
}

Notifier *Notifier::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Notifier::notify(const QString &message, const QString &actionText, std::function<void()> action)
{
    qInfo().noquote() << "Told the user:" << message;
    if (message == m_message && actionText == m_actionText)
        return;
    m_message = message;
    m_actionText = action ? actionText : QString();
    m_action = std::move(action);
    emit messageChanged();
    emit posted(m_message, m_actionText);
}

void Notifier::trigger()
{
    auto action = std::move(m_action);
    dismiss();
    if (action)
        action();
}

void Notifier::dismiss()
{
    m_action = nullptr;
    if (m_message.isEmpty() && m_actionText.isEmpty())
        return;
    m_message.clear();
    m_actionText.clear();
    emit messageChanged();
}
