// `ilvara backup` and `ilvara restore`, run as the program itself on a fresh
// profile of its own (home, settings and data folders in a temporary folder).

#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace
{

// Starts the built program as a child process and judges it as a shell would, by exit code,
// standard output and standard error. run() points the home, settings and data folders into the
// test's temporary folder and returns a Result. All runs of one test share that profile, so a
// later command meets the data of an earlier one. The exit codes tell the outcomes apart: 0 for
// success, 1 for a restore that failed, 2 for a command line or passphrase file that cannot be
// used, 3 for data that is already in use.
struct Result {
    int exitCode = -1;
    // Empty lines are dropped, so the size counts only lines with text.
    QStringList out;
    QString err;
};

class CommandLineTest : public TempDirTest
{
protected:
    // The platform plugin is offscreen unless given: a name Qt has no plugin
    // for shows that a command needs no display at all.
    Result run(const QStringList &arguments, const QString &platform = QStringLiteral("offscreen"))
    {
        // The system's environment is the base, so the program still finds its libraries. Only the
        // profile folders and the display settings are changed.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), pathOf("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), pathOf("home/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), pathOf("home/.local/share"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        // Without these two variables the program cannot reach a window system of the machine
        // running the tests.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ILVARA_PROGRAM), arguments);
        // The limit is two minutes. Output is read after the end, so it is complete.
        EXPECT_TRUE(program.waitForFinished(120000));
        Result result;
        result.exitCode = program.exitCode();
        result.out
            = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Trimming removes the final line ending, so a sentence can be compared whole.
        result.err = QString::fromUtf8(program.readAllStandardError()).trimmed();
        return result;
    }
    bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // The file is closed when the function returns, so a program started afterwards reads all
        // of it.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QString databasePath()
    {
        // The program chooses the folder below home itself, so the database is searched for.
        // Hidden entries have to be included because the path leads through .local. An empty
        // string means that there is none.
        QDirIterator files(pathOf("home"), { QStringLiteral("ilvara.db") }, QDir::Files | QDir::Hidden,
            QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }
};

TEST_F(CommandLineTest, BackUpThenRestoreOnAFreshProfile)
{
    Result backup = run({ QStringLiteral("backup") });
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // Success prints two lines: the sentence, then the archive's path, which the restore below
    // takes as its argument.
    ASSERT_EQ(backup.out.size(), 2);
    // Saved here even though the server cannot be reached: still a success for the command.
    EXPECT_TRUE(backup.out[0].startsWith(QStringLiteral("Saved to the app folder · ")))
        << backup.out[0].toStdString();
    const QString plain = backup.out[1];
    EXPECT_TRUE(plain.endsWith(QStringLiteral(".zip")));
    EXPECT_TRUE(QFileInfo::exists(plain));

    Result restore = run({ QStringLiteral("restore"), plain });
    EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    // The profile was empty when the backup was made, so an archive with no products and no sales
    // must restore too.
    EXPECT_EQ(restore.out, QStringList { QStringLiteral("Restored. 0 products, no sales history.") });

    // With a passphrase from a file (its line ending is not part of it).
    ASSERT_TRUE(writeFile(pathOf("secret.txt"), "pol sambol\n"));
    backup = run({ QStringLiteral("backup"), QStringLiteral("--passphrase-file"), pathOf("secret.txt") });
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // value(1) gives an empty string when the line is missing, so the check below fails instead of
    // the access.
    const QString encrypted = backup.out.value(1);
    EXPECT_TRUE(encrypted.endsWith(QStringLiteral(".ivb")));
    restore = run({ QStringLiteral("restore"), encrypted });
    EXPECT_NE(restore.exitCode, 0);
    EXPECT_EQ(restore.err, QStringLiteral("This backup is encrypted — enter its passphrase."));
    // The same passphrase, this time without a line ending. It opens the archive only if the
    // ending was left out of the key when the backup was made.
    ASSERT_TRUE(writeFile(pathOf("other.txt"), "pol sambol"));
    restore = run(
        { QStringLiteral("restore"), encrypted, QStringLiteral("--passphrase-file"), pathOf("other.txt") });
    EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
}

TEST_F(CommandLineTest, MistakesAreSaidInASentence)
{
    // Code 1 goes with a well-formed command that could not be carried out, code 2 with one that
    // was given wrongly, before any backup or restore.
    const struct {
        QStringList arguments;
        int exitCode;
        QString firstLine;
    } cases[] = {
        { { QStringLiteral("restore"), pathOf("nothing-here.zip") }, 1,
            QStringLiteral("That file is not there.") },
        { { QStringLiteral("restore") }, 2, QStringLiteral("Name the archive to restore.") },
        { { QStringLiteral("backup"), QStringLiteral("--bogus") }, 2,
            QStringLiteral("Unknown option: --bogus") },
        { { QStringLiteral("backup"), QStringLiteral("--passphrase-file") }, 2,
            QStringLiteral("--passphrase-file needs the path of a file.") },
        { { QStringLiteral("backup"), QStringLiteral("--passphrase-file"), pathOf("missing.txt") }, 2,
            QStringLiteral("Could not read the passphrase file %1.").arg(pathOf("missing.txt")) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Result result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Only the first line is compared, as more help may follow the sentence.
        EXPECT_EQ(result.err.split(QLatin1Char('\n')).value(0), c.firstLine);
    }
}

TEST_F(CommandLineTest, HelpVersionAndUnknownWordsNeedNoDisplayNorData)
{
    const QString help = QStringLiteral("Ilvara, the till for small shops.");
    const QString runHelp = QStringLiteral("\nRun ilvara --help to see what it can do.");
    // Rows with code 0 fill the standard output and leave the error text empty, and the rows with
    // code 2 do the reverse. The row with --version and --help shows that a second option is
    // refused rather than ignored.
    const struct {
        QStringList arguments;
        int exitCode;
        QString firstLine; // of the standard output
        QString err;
    } cases[] = {
        { { QStringLiteral("--help") }, 0, help, {} },
        { { QStringLiteral("-h") }, 0, help, {} },
        { { QStringLiteral("--version") }, 0, QStringLiteral("Ilvara " PROJECT_VERSION), {} },
        { { QStringLiteral("--frobnicate") }, 2, {},
            QStringLiteral("Unknown option: --frobnicate") + runHelp },
        { { QStringLiteral("frobnicate") }, 2, {}, QStringLiteral("Unknown command: frobnicate") + runHelp },
        { { QStringLiteral("--version"), QStringLiteral("--help") }, 2, {},
            QStringLiteral("Unknown option: --help") + runHelp },
        // Qt's own options are not taken: the window has none.
        { { QStringLiteral("-platform"), QStringLiteral("offscreen") }, 2, {},
            QStringLiteral("Unknown option: -platform") + runHelp },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // Qt ends a program that asks for a platform plugin it cannot find, so these answers must
        // come before any window system is set up.
        const Result result = run(c.arguments, QStringLiteral("no-such-platform"));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        // value(0) gives an empty string when nothing was printed, which matches the empty
        // firstLine of the refused rows.
        EXPECT_EQ(result.out.value(0), c.firstLine);
        EXPECT_EQ(result.err, c.err);
    }
    // None of the runs above may create the profile folder, so asking for help leaves no trace on
    // a new computer.
    EXPECT_FALSE(QFileInfo::exists(pathOf("home")));

    // The help names every command with its options.
    const QString text = run({ QStringLiteral("--help") }).out.join(QLatin1Char('\n'));
    for (const char *usage : { "ilvara backup [--passphrase-file FILE]",
             "ilvara restore ARCHIVE [--passphrase-file FILE]", "ilvara --version" })
        EXPECT_TRUE(text.contains(QLatin1String(usage))) << usage;
}

TEST_F(CommandLineTest, ASecondTillOnTheSameDataIsTurnedAway)
{
    // The first backup creates the data folder and the database, which show where the lock file
    // belongs.
    ASSERT_EQ(run({ QStringLiteral("backup") }).exitCode, 0);
    const QString database = databasePath();
    ASSERT_FALSE(database.isEmpty());
    // The test holds the lock itself and so plays the till that is already open. A timeout of 0
    // means that it does not wait for the lock.
    QLockFile running(QFileInfo(database).absolutePath() + QStringLiteral("/ilvara.lock"));
    ASSERT_TRUE(running.tryLock(0));

    const Result second = run({ QStringLiteral("backup") });
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(second.err,
        QStringLiteral("Ilvara is already open on this computer. Close it first, then try again."));
    // Nothing on the standard output means that no archive was reported.
    EXPECT_TRUE(second.out.isEmpty());

    running.unlock();
    // The same command works once the lock is released, so the lock was the only reason for the
    // refusal.
    EXPECT_EQ(run({ QStringLiteral("backup") }).exitCode, 0);
}

} // namespace
