/*
 * Runs the till's work from a terminal, without its window. The first word is checked on the raw
 * arguments, so help, the version and an unknown command are answered before any Qt application
 * exists. Backup and restore then go through fixed steps: parse the rest, build the services, take
 * the data lock, load settings, account and database, and read the passphrase file. Only then does
 * the chosen job run, waited for to its end. Each step that fails says why and returns its own
 * exit code, so later steps can rely on the earlier ones.
 */
#include "command_line.h"

#include "connectivity.h"

#include <cstdio>
#include <optional>

#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include "app_services.h"
#include "data_lock.h"
#include "desktop_platform.h"
#include "i18n.h"
#include "services/backup.h"
#include "startup.h"
#include "sync_wait.h"
#include "user_error.h"
#include "version.h"

namespace
{

void say(FILE *stream, const QString &text)
{
    // The text goes out as UTF-8 whatever the locale, and the flush below makes a progress line
    // appear at once even when the stream is a pipe.
    std::fputs(text.toUtf8().constData(), stream);
    std::fputs("\n", stream);
    std::fflush(stream);
}

QString usage()
{
    return QStringLiteral("Usage: ilvara backup [--passphrase-file FILE]\n"
                          "       ilvara restore ARCHIVE [--passphrase-file FILE]");
}

constexpr char kHelp[] = R"(Ilvara, the till for small shops.

Usage:
  ilvara                                     Open the till.
  ilvara backup [--passphrase-file FILE]     Back up this computer's till and
                                             print where the archive went.
  ilvara restore ARCHIVE [--passphrase-file FILE]
                                             Restore the till from ARCHIVE
                                             (a .zip or an encrypted .ivb).
  ilvara --help                              Show this help.
  ilvara --version                           Show the version.

Options of backup and restore:
  --passphrase-file FILE  The passphrase to encrypt the backup with, or to open
                          an encrypted archive with, in place of the one stored
                          on this computer (a line ending at its end is not
                          part of it).

backup and restore open no window and do not run while the till is open on
the same data. A backup counts as done once the archive is saved on this
computer, even if its cloud copy failed.

Exit codes: 0 done, 1 failed, 2 a mistake in the command, 3 the till is open.)";

// The command line names something the program does not know.
int unknown(const char *argument)
{
    // Decoded by hand because this also runs on raw argv, before there is an application to supply
    // its arguments.
    const QString text = QString::fromLocal8Bit(argument);
    const QString what = text.startsWith(QLatin1Char('-')) ? QStringLiteral("Unknown option: %1")
                                                           : QStringLiteral("Unknown command: %1");
    say(stderr, what.arg(text) + QStringLiteral("\nRun ilvara --help to see what it can do."));
    return 2;
}

// An empty archive means none was named, as with backup; an unset passphraseFile means the option
// was not given.
struct Request {
    QString command;
    QString archive;
    std::optional<QString> passphraseFile;
};

// On a mistake returns nothing and puts the sentence for the user in `problem`, which is otherwise
// left alone.
std::optional<Request> parse(const QStringList &arguments, QString &problem)
{
    Request request;
    request.command = arguments.value(1);
    for (qsizetype at = 2; at < arguments.size(); ++at) {
        const QString &argument = arguments[at];
        if (argument == QLatin1String("--passphrase-file")) {
            if (at + 1 >= arguments.size()) {
                problem = QStringLiteral("--passphrase-file needs the path of a file.");
                return std::nullopt;
            }
            // Steps over the value so the loop does not see it again. With "restore a.zip
            // --passphrase-file p.txt", index 2 is the archive, 3 the option, 4 its value. If the
            // option is repeated, the last file counts.
            request.passphraseFile = arguments[++at];
        } else if (request.command == QLatin1String("restore") && request.archive.isEmpty()
            && !argument.startsWith(QLatin1String("--"))) {
            // Only the first plain word becomes the archive; a second one, or any plain word after
            // backup, is refused below.
            request.archive = argument;
        } else {
            problem = QStringLiteral("Unknown option: %1").arg(argument);
            return std::nullopt;
        }
    }
    // Checked after the loop because the archive may follow the option.
    if (request.command == QLatin1String("restore") && request.archive.isEmpty()) {
        problem = QStringLiteral("Name the archive to restore.");
        return std::nullopt;
    }
    return request;
}

// The passphrase in the file, without the line ending an editor adds.
std::optional<QString> readPassphrase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty passphrase, which is distinct from the nothing returned for a
    // file that cannot be opened.
    QString text = QString::fromUtf8(file.readAll());
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

bool CommandLine::isCommand(int argc, char **)
{
    return argc > 1;
}

int CommandLine::run(int argc, char **argv)
{
    // Relies on isCommand having been true: without a second argument there is no argv[1] to read.
    const QByteArray first(argv[1]);
    if (first == "--help" || first == "-h") {
        if (argc > 2)
            return unknown(argv[2]);
        std::fputs(kHelp, stdout);
        std::fputs("\n", stdout);
        return 0;
    }
    if (first == "--version") {
        if (argc > 2)
            return unknown(argv[2]);
        std::fputs("Ilvara " ILVARA_VERSION "\n", stdout);
        return 0;
    }
    if (first != "backup" && first != "restore")
        return unknown(argv[1]);

    // No window is opened: the offscreen platform serves what needs a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come before Paths::standard() below, since Qt builds the per-user data folder from the
    // application name.
    QGuiApplication::setApplicationName(QStringLiteral("Ilvara"));
    QGuiApplication application(argc, argv);
    registerDesktopPlatform();
    Connectivity::instance().watch();

    QString problem;
    const std::optional<Request> request = parse(application.arguments(), problem);
    if (!request) {
        say(stderr, problem + QLatin1Char('\n') + usage());
        return 2;
    }

    AppServices services(AppServices::Paths::standard());
    // Taken before Startup::load opens the preferences and the database, so two tills never work
    // on them together.
    DataLock lock(services.paths().database);
    if (!lock.acquire()) {
        say(stderr, DataLock::heldMessage());
        return 3;
    }
    if (const std::optional<Startup::Failure> failure = Startup::load(services.paths())) {
        say(stderr,
            failure->what
                + (failure->file.isEmpty() ? QString() : QStringLiteral(" (") + failure->file + ')'));
        return 1;
    }

    std::optional<QString> passphrase;
    if (request->passphraseFile) {
        passphrase = readPassphrase(*request->passphraseFile);
        if (!passphrase) {
            say(stderr,
                t(QStringLiteral("Could not read the passphrase file {}."), { *request->passphraseFile }));
            return 2;
        }
    }

    if (request->command == QLatin1String("backup")) {
        // Progress goes to the error stream, a line a fifth of the way, so a
        // script reading the output still gets just the outcome and the path.
        int told = 0;
        // Reports once at least 20 points have passed since the last step told, rounded down to a
        // multiple of 20: 19 says nothing, 47 says 40, and the next line waits for 60. Capturing
        // `told` by reference holds because syncWait keeps this scope alive until the backup ends.
        Backup::Progress progress = [&told](int percent) {
            if (percent >= told + 20) {
                told = percent - percent % 20;
                say(stderr, t(QStringLiteral("Backing up… {}%"), { told }));
            }
        };
        const BackupOutcome outcome = syncWait(Backup::instance().run(false, passphrase, progress));
        // The message goes out on success and failure alike; the missing path is what marks a
        // failure.
        say(stdout, outcome.message);
        if (!outcome.path)
            return 1;
        say(stdout, *outcome.path);
        return 0;
    }
    // Restore returns its closing message and reports failure by throwing, unlike backup with its
    // outcome.
    try {
        say(stdout, syncWait(Backup::instance().restore(request->archive, passphrase)));
        return 0;
    } catch (const std::exception &error) {
        say(stderr, userMessage(error));
        return 1;
    }
}
