#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

#include "app_services.h"

class QGuiApplication;
class QQmlEngine;

// The start-up sequence: settings first, then the database, then the frame.
class Startup {
public:
    // Loads what the first screen needs, shows the frame and runs the event
    // loop; returns the process exit code. A failure before the frame shows a
    // plain window that says what failed instead.
    static int run(QGuiApplication &application);

    // What stopped the start, and the file it concerns (empty when none).
    struct Failure {
        QString what;
        QString file;
    };
    // The start before the frame, given the files to use: settings,
    // language, shop type, server, session and database, in that order, each
    // step finished before the next. Nothing when all went well.
    static std::optional<Failure> load(const AppServices::Paths &paths);
    // The start-up failure window's properties for `failure`.
    static QVariantMap failureProperties(const Failure &failure);

    // Readies an engine for our screens: the module from the resources, and
    // every translated text redrawn at once when the language or the shop
    // type changes (nothing is reloaded, so each screen keeps its state).
    static void prepareEngine(QQmlEngine &engine);

private:
    static std::optional<Failure> _loadSettings(const AppServices::Paths &paths);
    static std::optional<Failure> _loadAccount();
    static std::optional<Failure> _loadDatabase();
};
