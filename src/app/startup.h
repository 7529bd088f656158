#pragma once

class QGuiApplication;

// The start-up sequence: settings first, then the application frame.
class Startup {
public:
    // Loads what the first screen needs, shows the frame and runs the event
    // loop; returns the process exit code.
    static int run(QGuiApplication &application);
};
