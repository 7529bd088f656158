#include "app_env.h"

#include <cstdlib>
#include <ctime>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/app_services.h"
#include "desktop_platform.h"
#include "prefs.h"

namespace fuzzenv
{

namespace
{

// Kept for the whole run; the folder is removed when the process exits normally
// (a crash leaves it under TMPDIR, which scripts/fuzz points into the build folder).
QTemporaryDir *temporary = nullptr;
QCoreApplication *application = nullptr;
AppServices *services = nullptr;

} // namespace

void start(int *argc, char ***argv, bool gui)
{
    if (application)
        return;
    qputenv("TZ", "Asia/Colombo");
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Ilvara"));
    application = gui ? new QGuiApplication(*argc, *argv) : new QCoreApplication(*argc, *argv);
    registerDesktopPlatform();

    temporary = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/ilvara-fuzz-XXXXXX"));
    if (!temporary->isValid())
        std::abort();
    QDir(temporary->path()).mkpath(QStringLiteral("data"));
    services = new AppServices(
        { folder() + QStringLiteral("/prefs.json"), folder() + QStringLiteral("/data/ilvara.db") });
    Prefs::instance().open(folder() + QStringLiteral("/prefs.json"));
    // The services stay (reachable) to the end; only the folder is cleared away.
    std::atexit([] {
        delete temporary;
        temporary = nullptr;
    });
}

QString folder()
{
    return temporary->path();
}

} // namespace fuzzenv
