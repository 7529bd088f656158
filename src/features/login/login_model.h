#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "screen_work.h"

// The sign-in screen's state: e-mail and password or a cashier PIN, against
// the server in the server field. A successful sign-in changes the session;
// the gate then replaces the screen.
class LoginModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email MEMBER m_email NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString server MEMBER m_server NOTIFY fieldsChanged)
    Q_PROPERTY(QString pin MEMBER m_pin NOTIFY fieldsChanged)
    Q_PROPERTY(bool pinMode MEMBER m_pinMode NOTIFY modeChanged)
    Q_PROPERTY(bool showServer MEMBER m_showServer NOTIFY modeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)
    // The server field's hint, with the default server's host name in it.
    Q_PROPERTY(QString serverHint READ serverHint NOTIFY textsChanged)
    // The longest PIN the PIN field takes.
    Q_PROPERTY(int pinLength READ pinLength CONSTANT)

public:
    static constexpr int kPinLength = 6;

    explicit LoginModel(QObject *parent = nullptr);

    bool busy() const { return m_work.busy(); }
    QString errorString() const { return m_errorString; }
    static QString defaultHost();
    static QString serverHint();
    static int pinLength() { return kPinLength; }

    // Signs in with what the fields hold; the outcome lands in `errorString` or in the session.
    Q_INVOKABLE void submit();

signals:
    void fieldsChanged();
    void modeChanged();
    void busyChanged();
    void errorStringChanged();
    void textsChanged();
    // A sign-in failed: the screen puts the cursor back where it can be mended.
    void failed();

private:
    [[nodiscard]] QCoro::Task<> _submit();
    void _setErrorString(const QString &text);

    QString m_email;
    QString m_password;
    QString m_server;
    QString m_pin;
    bool m_pinMode = false;
    bool m_showServer = false;
    ScreenWork m_work { this, &LoginModel::busyChanged };
    QString m_errorString;
};
