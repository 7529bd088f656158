/*
 * Turns the rows of the SMS log into the maps that a QML list shows, choosing an icon and a
 * readable time for each. The list is replaced whole by load(), and nothing here listens for new
 * messages, so load() must be called again to show them.
 */
#include "message_log_model.h"

#include <QVariantMap>

#include "date_words.h"
#include "local_time.h"
#include "notifier.h"
#include "services/sms.h"
#include "user_error.h"

MessageLogModel::MessageLogModel(QObject *parent)
    : QObject(parent)
{
}

QString MessageLogModel::iconFor(const QString &channel)
{
    if (channel == QLatin1String("sim"))
        return QStringLiteral("sim");
    if (channel == QLatin1String("messages-app"))
        return QStringLiteral("chat");
    // Any other channel name, an empty one included, gets the gateway's icon.
    return QStringLiteral("cloud");
}

QString MessageLogModel::timeOf(const QString &createdAt)
{
    const QDateTime time = LocalTime::parse(createdAt);
    // A stored time that cannot be parsed is shown as it stands rather than left blank.
    return time.isValid() ? DateWords::shown(time, QStringLiteral("d MMM, HH:mm")) : createdAt;
}

void MessageLogModel::load()
{
    try {
        // Built aside, so an exception halfway through cannot leave a partial list on show.
        QVariantList messages;
        for (const sql::Row &row : Sms::instance().log()) {
            messages.append(QVariantMap {
                { QStringLiteral("icon"), iconFor(row.value(QStringLiteral("channel")).toString()) },
                { QStringLiteral("failed"),
                    row.value(QStringLiteral("status")).toString() != QLatin1String("sent") },
                { QStringLiteral("phone"), row.value(QStringLiteral("phone")).toString() },
                { QStringLiteral("body"), row.value(QStringLiteral("body")).toString() },
                { QStringLiteral("time"), timeOf(row.value(QStringLiteral("created_at")).toString()) },
            });
        }
        m_messages = std::move(messages);
    } catch (...) {
        // What was shown stays; the cashier hears why.
        Notifier::instance().notify(userMessage(std::current_exception()));
    }
    emit messagesChanged();
    if (m_loading) {
        m_loading = false;
        emit loadingChanged();
    }
}
