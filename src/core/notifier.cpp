/*
 * Holds the one message on show with its optional action and signals QML when it changes. notify
 * and notifyUntilDismissed replace it through _post; trigger and dismiss take it away. A failure
 * inside tellingFailures, which also runs the actions, becomes the next message.
 */
#include "notifier.h"

#include <QQmlEngine>
#include <QtDebug>

#include "service_slot.h"
#include "user_error.h"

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
    // Without this the QML engine could take ownership and delete an object that C++ still uses.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

bool tellingFailures(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (...) {
        Notifier::instance().notify(userMessage(std::current_exception()));
        return false;
    }
}

void Notifier::notify(
    const QString &message, const QString &actionText, std::function<void()> action, const QObject *owner)
{
    _post(message, actionText, std::move(action), owner, false);
}

void Notifier::notifyUntilDismissed(
    const QString &message, const QString &actionText, std::function<void()> action, const QObject *owner)
{
    _post(message, actionText, std::move(action), owner, true);
}

void Notifier::_post(const QString &message, const QString &actionText, std::function<void()> action,
    const QObject *owner, bool stays)
{
    qInfo().noquote() << "Told the user:" << message;
    // A repeat keeps the action and owner already stored; the new ones are dropped.
    if (message == m_message && actionText == m_actionText && stays == m_stays)
        return;
    m_stays = stays;
    m_message = message;
    // A label without an action is dropped. Must come before the move below, which empties
    // `action`.
    m_actionText = action ? actionText : QString();
    m_action = std::move(action);
    m_owned = owner != nullptr;
    m_owner = owner;
    emit messageChanged();
    emit posted(m_message, m_actionText);
}

void Notifier::trigger()
{
    auto action = std::move(m_action);
    // The pointer is null both for no owner and for a deleted one; m_owned tells them apart.
    const bool ownerGone = m_owned && !m_owner;
    // Comes before the action runs, so that a message the action posts is not wiped.
    dismiss();
    if (action && !ownerGone)
        tellingFailures(action);
}

void Notifier::dismiss()
{
    m_action = nullptr;
    if (m_message.isEmpty() && m_actionText.isEmpty())
        return;
    m_stays = false;
    m_message.clear();
    m_actionText.clear();
    emit messageChanged();
}
