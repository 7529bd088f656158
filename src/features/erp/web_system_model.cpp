#include "web_system_model.h"

#include <optional>

#include <QPointer>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "app_config.h"
#include "i18n.h"
#include "network/api.h"
#include "notifier.h"
#include "platform/file_sharing.h"
#include "user_error.h"

namespace
{

using Json = nlohmann::ordered_json;

// The link in the server's answer: its text "url".
QUrl linkIn(const Json &answer)
{
    const auto url = answer.is_object() ? answer.find("url") : answer.end();
    if (!answer.is_object() || url == answer.end() || !url->is_string()
        || url->get_ref<const std::string &>().empty())
        throw ApiException(t(QStringLiteral("The server did not return a link.")), false);
    return QUrl(QString::fromStdString(url->get<std::string>()));
}

// Only a web page of a secure site, or of the till's own server, goes to the
// browser: a link of any other kind could start something on this computer.
bool safeToOpen(const QUrl &link)
{
    if (!link.isValid() || link.host().isEmpty())
        return false;
    if (link.scheme() == QLatin1String("https"))
        return true;
    return link.scheme() == QLatin1String("http")
        && link.host().compare(QUrl(AppConfig::server()).host(), Qt::CaseInsensitive) == 0;
}

} // namespace

WebSystemModel::WebSystemModel(QObject *parent)
    : QObject(parent)
{
}

void WebSystemModel::setTarget(const QString &target)
{
    if (target == m_target)
        return;
    m_target = target;
    emit changed();
}

void WebSystemModel::open()
{
    m_work.run([this] { return _open(); });
}

QCoro::Task<> WebSystemModel::_open()
{
    QPointer<WebSystemModel> self(this);
    m_errorString.clear();
    emit changed();

    const Json body = { { "to", m_target.toStdString() } };
    std::optional<QUrl> link;
    QString failure;
    try {
        const Json answer = co_await Api::instance().post(QStringLiteral("/web-login-ticket"), body);
        link = linkIn(answer);
        if (!safeToOpen(*link)) {
            link.reset();
            failure
                = t(QStringLiteral("The server sent a link that is not safe to open, so it was not opened."));
        }
    } catch (const ApiException &error) {
        failure
            = error.offline() ? t(QStringLiteral("The full system needs a connection.")) : error.message();
    } catch (...) {
        failure = userMessage(std::current_exception());
    }

    // The link was asked for: it opens even when the page was closed meanwhile.
    if (link) {
        FileSharing &browser = FileSharing::instance();
        if (!browser.openUrl(*link))
            Notifier::instance().notify(browser.errorString());
    }
    if (!self)
        co_return;
    if (link)
        m_opened = true;
    else
        m_errorString = failure;
}
