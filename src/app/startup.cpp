#include "startup.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include "app_config.h"
#include "i18n.h"
#include "prefs.h"
#include "shop_type.h"

int Startup::run(QGuiApplication &application)
{
    I18n::instance().load();
    Shop::instance().load();
    AppConfig::load();

    QQuickStyle::setStyle(QStringLiteral("Material"));
    application.installTranslator(I18n::instance().translator());

    QQmlApplicationEngine engine;
    // A language change redraws every text at once; screens keep their state.
    QObject::connect(&I18n::instance(), &I18n::currentChanged, &engine, &QQmlEngine::retranslate);
    engine.load(QUrl(QStringLiteral("qrc:/Ilvara/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return application.exec();
}
