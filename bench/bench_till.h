#pragma once

// The till as the benchmarks start it: every service over files in a
// temporary folder (never the user's own), and its screens' QML engine.
#include <memory>

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/app_services.h"
#include "app/startup.h"
#include "desktop_platform.h"
#include "prefs.h"

class BenchTill
{
public:
    // After the application object is made.
    BenchTill()
    {
        registerDesktopPlatform();
        m_services = std::make_unique<AppServices>(
            AppServices::Paths { path(QStringLiteral("prefs.json")), path(QStringLiteral("ilvara.db")) });
        Prefs::instance().open(m_services->paths().preferences);
    }

    // A file or folder in the till's temporary folder.
    QString path(const QString &name) const { return m_home.filePath(name); }

    // Loads `qml` (a window importing Ilvara) into `engine`, readied as the
    // till readies its own; the window, or null when it did not load.
    static QQuickWindow *showWindow(QQmlApplicationEngine &engine, const QByteArray &qml)
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        Startup::prepareEngine(engine);
        engine.loadData(qml);
        return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<AppServices> m_services;
};
