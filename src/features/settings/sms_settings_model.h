#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "screen_work.h"

// The SMS settings: how messages leave the till, the signature that ends
// each one, and a test message to the cashier's own phone.
class SmsSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "gateway" or "device_app" (a stored "device_sim" reads as the latter).
    Q_PROPERTY(QString channel READ channel NOTIFY changed)
    Q_PROPERTY(QString signature READ signature NOTIFY changed)
    // A test message is on its way.
    Q_PROPERTY(bool sending READ sending NOTIFY changed)

public:
    explicit SmsSettingsModel(QObject *parent = nullptr);

    QString channel() const { return m_channel; }
    QString signature() const { return m_signature; }
    bool sending() const { return m_sending.busy(); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void chooseChannel(const QString &id);
    // Stores the text, trimmed; a blank one keeps the signature there is.
    Q_INVOKABLE void setSignature(const QString &text);
    // Sends the test message to `phone` and says how it went.
    Q_INVOKABLE void sendTest(const QString &phone);

signals:
    void changed();

private:
    [[nodiscard]] QCoro::Task<> _sendTest(QString phone);

    QString m_channel = QStringLiteral("gateway");
    QString m_signature;
    ScreenWork m_sending { this, &SmsSettingsModel::changed };
};
