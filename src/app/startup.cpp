#include "startup.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include "app_config.h"
#include "db.h"
#include "i18n.h"
#include "network/api_exception.h"
#include "session.h"
#include "shop_type.h"
#include "sqlite/sql_error.h"
#include "sync_wait.h"
#include "user_error.h"

namespace {

struct Failure {
    QString what;
    QString file;
};

// Shows what stopped the start and where the file is; the file is not touched.
int showFailure(QGuiApplication &application, const Failure &failure)
{
    qCritical().noquote() << "Ilvara could not start:" << failure.what << failure.file;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("what"), failure.what}, {QStringLiteral("file"), failure.file}});
    engine.load(QUrl(QStringLiteral("qrc:/Ilvara/app/StartupFailure.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    application.exec();
    return 1;
}

} // namespace

void Startup::prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&I18n::instance(), &I18n::currentChanged, &engine, &QQmlEngine::retranslate);
    QObject::connect(&Shop::instance(), &Shop::currentChanged, &engine, &QQmlEngine::retranslate);
}

int Startup::run(QGuiApplication &application)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    application.installTranslator(I18n::instance().translator());

    std::optional<Failure> failure;
    try {
        I18n::instance().load();
        Shop::instance().load();
        AppConfig::load();
        syncWait(Session::instance().restore());
        Db::instance().handle();
    } catch (const sql::Error &e) {
        failure = Failure{QStringLiteral("The database on this computer could not be opened: %1").arg(e.message()),
                          Db::instance().path()};
    } catch (const UserError &e) {
        failure = Failure{e.message(), QString()};
    } catch (const ApiException &e) {
        failure = Failure{e.message(), QString()};
    } catch (const std::exception &e) {
        failure = Failure{QString::fromUtf8(e.what()), QString()};
    }
    if (failure)
        return showFailure(application, *failure);

    const bool needsSetup = !Shop::instance().isChosen();

    QQmlApplicationEngine engine;
    prepareEngine(engine);
    engine.setInitialProperties({{QStringLiteral("needsSetup"), needsSetup}});
    engine.load(QUrl(QStringLiteral("qrc:/Ilvara/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    // Built hidden and shown once its first screen is in place.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        window->show();
    return application.exec();
}
