// A child process for the crash tests: it writes in a loop until it is killed.
#include <QCoreApplication>
#include <QStringList>

#include "prefs.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("prefs")) {
        Prefs &prefs = Prefs::instance();
        prefs.open(args[2]);
        int64_t a = prefs.intOr(QStringLiteral("a"), 0);
        for (;;) {
            ++a;
            prefs.setInt(QStringLiteral("b"), a);
            prefs.setInt(QStringLiteral("a"), a);
            prefs.setString(QStringLiteral("filler"), QString(200, QLatin1Char('x')));
        }
    }
    return 2;
}
