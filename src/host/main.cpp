#include <QGuiApplication>

#include "app/startup.h"

int main(int argc, char *argv[])
{
    QGuiApplication::setApplicationName(QStringLiteral("Ilvara"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ilvara"));
    QGuiApplication application(argc, argv);
    return Startup::run(application);
}
