#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Runs `work` on behalf of a screen: a failure is told to the user through
// the Notifier instead of escaping into QML. False when it failed.
bool tellingFailures(const std::function<void()> &work);

// The one channel for what the user must hear: a sentence and, optionally, an
// action the user can take on it. The application frame shows each message in
// its snack-bar; screen models and background work report here.
class Notifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString actionText READ actionText NOTIFY messageChanged)
    // The message stays until the user dismisses it or uses its action.
    Q_PROPERTY(bool stays READ stays NOTIFY messageChanged)

public:
    // Made once, by AppServices; instance() is that object.
    ~Notifier() override;
    static Notifier &instance();
    static Notifier *create(class QQmlEngine *, class QJSEngine *);

    QString message() const { return m_message; }
    QString actionText() const { return m_actionText; }
    bool stays() const { return m_stays; }

    // Shows `message`; with `actionText`, the snack-bar offers a button that
    // runs `action`, only while `owner` (the screen model the action belongs
    // to, when it has one) still exists. A message equal to the one showing
    // is not repeated.
    void notify(const QString &message, const QString &actionText = {}, std::function<void()> action = {},
        const QObject *owner = nullptr);
    // As notify, but the message does not time out: for a result the user
    // may want to act on later ("Saved to …" with "Share").
    void notifyUntilDismissed(const QString &message, const QString &actionText, std::function<void()> action,
        const QObject *owner = nullptr);
    // The user chose the action of the message showing now.
    Q_INVOKABLE void trigger();
    // The message was read or timed out.
    Q_INVOKABLE void dismiss();

signals:
    void messageChanged();
    // Each new message, also one equal to the last after it was dismissed.
    void posted(const QString &message, const QString &actionText);

private:
    // Private, so that QML asks create() for this object instead of making one.
    Notifier();
    friend class AppServices;
    void _post(const QString &message, const QString &actionText, std::function<void()> action,
        const QObject *owner, bool stays);
    QString m_message;
    QString m_actionText;
    std::function<void()> m_action;
    bool m_owned = false;
    bool m_stays = false;
    QPointer<const QObject> m_owner;
};
