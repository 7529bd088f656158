/*
 * Runs a sign-in from the fields: the server is set, Session is awaited, and then the outcome is
 * told. `submit` hands the coroutine to `m_work`, whose busy state the screen shows. A successful
 * sign-in can destroy this model during the wait, so what follows uses shared instances and locals
 * until `self` has been checked.
 */
#include "login_model.h"

#include <QPointer>
#include <QUrl>

#include "app_config.h"
#include "detached.h"
#include "i18n.h"
#include "notifier.h"
#include "session.h"
#include "sync.h"
#include "user_error.h"

LoginModel::LoginModel(QObject *parent)
    : QObject(parent)
    , m_server(AppConfig::server())
{
    connect(&I18n::instance(), &I18n::currentChanged, this, &LoginModel::textsChanged);
}

QString LoginModel::defaultHost()
{
    return QUrl(AppConfig::defaultServer()).host();
}

QString LoginModel::serverHint()
{
    return t(QStringLiteral("{}, or your own server address"), { defaultHost() });
}

void LoginModel::submit()
{
    m_work.run([this] { return _submit(); });
}

QCoro::Task<> LoginModel::_submit()
{
    QPointer<LoginModel> self(this);
    // Clears the last attempt's error, so it does not stand beside the new one.
    _setErrorString(QString());
    QString failure;
    try {
        // Set before the request so that the sign-in goes to the server typed in; an error thrown
        // here is told like a failed sign-in.
        AppConfig::setServer(m_server);
        if (m_pinMode) {
            // A local copy stays unchanged while the request runs, even if the field is edited or
            // the model goes.
            const QString pin = m_pin;
            co_await Session::instance().pinLogin(pin);
        } else {
            const QString email = m_email;
            const QString password = m_password;
            co_await Session::instance().login(email, password);
        }
    } catch (...) {
        failure = userMessage(std::current_exception());
    }
    // Signed in even when the account refresh after it failed. The first
    // catalogue download runs on behind the home screen.
    if (Session::instance().signedIn()) {
        // Started detached, so neither this coroutine nor the screen's busy state waits for the
        // download.
        startDetached(Sync::instance().pullCatalogue(), t("The catalogue download"));
        const QString notice = Session::instance().keychainNotice();
        if (!notice.isEmpty())
            Notifier::instance().notify(notice);
    }
    if (!self)
        co_return; // signed in: the gate has already replaced the screen
    // A failure can be set although the user is signed in; it is shown only if this screen still
    // exists.
    if (!failure.isEmpty()) {
        _setErrorString(failure);
        emit failed();
    }
}

void LoginModel::_setErrorString(const QString &text)
{
    if (text == m_errorString)
        return;
    m_errorString = text;
    emit errorStringChanged();
}
