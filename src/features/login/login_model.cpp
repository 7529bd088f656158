#include "login_model.h"

#include <QPointer>
#include <QUrl>

#include "app_config.h"
#include "network/api_exception.h"
#include "session.h"
#include "sync.h"
#include "user_error.h"

namespace {

// The first catalogue download: started and left to run; the sell screen shows its state.
void startCatalogueDownload()
{
    []() -> QCoro::Task<> {
        try {
            co_await Sync::instance().pullCatalogue();
        } catch (const std::exception &e) {
            qWarning("The first catalogue download failed: %s", e.what());
        }
    }();
}

} // namespace

LoginModel::LoginModel(QObject *parent) : QObject(parent), m_server(AppConfig::server()) {}

QString LoginModel::defaultHost()
{
    return QUrl(AppConfig::defaultServer()).host();
}

void LoginModel::submit()
{
    [](QPointer<LoginModel> self) -> QCoro::Task<> {
        self->_setBusy(true);
        self->_setError(QString());
        QString failure;
        try {
            AppConfig::setServer(self->m_server);
            if (self->m_pinMode) {
                const QString pin = self->m_pin;
                co_await Session::instance().pinLogin(pin);
            } else {
                const QString email = self->m_email;
                const QString password = self->m_password;
                co_await Session::instance().login(email, password);
            }
        } catch (const ApiException &e) {
            failure = e.message();
        } catch (const UserError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        // Signed in even when the account refresh after it failed.
        if (Session::instance().signedIn())
            startCatalogueDownload();
        if (!self)
            co_return; // signed in: the gate has already replaced the screen
        if (!failure.isEmpty())
            self->_setError(failure);
        self->_setBusy(false);
    }(this);
}

void LoginModel::_setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void LoginModel::_setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}
