#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Every message this till tried to send (the 200 newest), newest first, as
// the customers screen's "Messages" tab shows them.
class MessageLogModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // One entry per message: icon (by channel), failed, phone, body and time
    // ("03-01T14:05").
    Q_PROPERTY(QVariantList messages READ messages NOTIFY messagesChanged)

public:
    explicit MessageLogModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantList messages() const { return m_messages; }

    Q_INVOKABLE void load();

    // The icon of a channel as sms_log names it: "sim", "chat" or, for the gateway, "cloud".
    static QString iconFor(const QString &channel);
    // Month-day, "T", hours and minutes of a stored time: its 6th to 16th characters.
    static QString timeOf(const QString &createdAt);

signals:
    void loadingChanged();
    void messagesChanged();

private:
    QVariantList m_messages;
    bool m_loading = true;
};
