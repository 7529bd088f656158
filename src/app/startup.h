#pragma once

class QGuiApplication;
class QQmlEngine;

// The start-up sequence: settings first, then the database, then the frame.
class Startup {
public:
    // Loads what the first screen needs, shows the frame and runs the event
    // loop; returns the process exit code. A failure before the frame shows a
    // plain window that says what failed instead.
    static int run(QGuiApplication &application);

    // Readies an engine for our screens: the module from the resources, and
    // every translated text redrawn at once when the language or the shop
    // type changes (nothing is reloaded, so each screen keeps its state).
    static void prepareEngine(QQmlEngine &engine);
};
