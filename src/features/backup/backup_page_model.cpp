/*
 * Drives the backup screen: slow actions run as coroutines, and most end in _load, which rereads
 * the state into members and emits changed so that the getters are read again. Backups, restores
 * and Drive changes share m_work and are not begun while busy() is true; loading and saving the
 * passphrase have work objects of their own. A restore may pause at AskingPassphrase, which keeps
 * busy() true until restoreWith or cancelRestore moves it on. The coroutines hold a QPointer to
 * the model and test it after waiting, because the screen can be closed meanwhile.
 */
#include "backup_page_model.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include "date_words.h"
#include "i18n.h"
#include "notifier.h"
#include "prefs.h"
#include "services/backup.h"
#include "services/drive_backup.h"
#include "user_error.h"

namespace
{

// The interval choices in hours, in the order offered.
constexpr std::array<int, 4> kIntervals { 6, 12, 24, 168 };
// How many archives the restore section offers.
constexpr int kOffered = 10;

// Only 24 and 168 have words of their own; 6 gives "Every 6 hours".
QString intervalLabel(int hours)
{
    if (hours == 24)
        return t(QStringLiteral("Daily"));
    if (hours == 168)
        return t(QStringLiteral("Weekly"));
    return t(QStringLiteral("Every {} hours"), { hours });
}

bool isChoice(int hours)
{
    return std::find(kIntervals.begin(), kIntervals.end(), hours) != kIntervals.end();
}

} // namespace

BackupPageModel::BackupPageModel(QObject *parent)
    : QObject(parent)
{
    // The getters compose their text at each read, so changed is enough for them. The archive rows
    // hold finished text and have to be built again.
    connect(&I18n::instance(), &I18n::currentChanged, this, &BackupPageModel::changed);
    connect(&I18n::instance(), &I18n::currentChanged, this, &BackupPageModel::_showArchives);
}

bool BackupPageModel::warning() const
{
    return !m_lastRun || !m_lastRun->ok;
}

QString BackupPageModel::statusTitle() const
{
    if (!m_lastRun)
        return t(QStringLiteral("Never backed up"));
    return t(QStringLiteral("Last backup: {}"), { DateWords::dateAndTime(m_lastRun->at) });
}

QString BackupPageModel::statusLine() const
{
    return m_lastRun ? m_lastRun->message : QString();
}

QString BackupPageModel::autoLine() const
{
    return t(QStringLiteral("Runs when you open the app, at most every {} hours"), { m_intervalHours });
}

QStringList BackupPageModel::intervalChoices() const
{
    QStringList labels;
    for (int hours : kIntervals)
        labels << intervalLabel(hours);
    // An interval stored elsewhere (a restored settings file) is shown as it is
    // rather than as a choice that is not in force.
    if (!isChoice(m_intervalHours))
        labels << t(QStringLiteral("Every {} hours"), { m_intervalHours });
    return labels;
}

// An interval outside the choices, such as 48, makes find return the end, so the index is 4:
// exactly the place of the extra label intervalChoices appends.
int BackupPageModel::intervalIndex() const
{
    const auto at = std::find(kIntervals.begin(), kIntervals.end(), m_intervalHours);
    return int(std::distance(kIntervals.begin(), at));
}

// Counts every archive found, not just the ones offered: with 14 files this says 14 while the list
// shows 10.
QString BackupPageModel::whereLine() const
{
    return t(QStringLiteral("{} archives in {}"), { archiveCount(), QStringLiteral("Downloads/Ilvara") });
}

QString BackupPageModel::protectionTitle() const
{
    return m_encrypted ? t(QStringLiteral("Backups are encrypted"))
                       : t(QStringLiteral("Backups are NOT encrypted"));
}

QString BackupPageModel::protectionLine() const
{
    return m_encrypted ? t(QStringLiteral("Tap to change the passphrase"))
                       : t(QStringLiteral("Anyone with the file can read your sales and customers"));
}

void BackupPageModel::_showArchives()
{
    m_archiveRows.show(m_archives.mid(0, kOffered));
}

QString BackupPageModel::progressText() const
{
    // Zero is a real figure and is shown as 0%; only the -1 of no running backup gives an empty
    // text.
    if (m_progress < 0)
        return QString();
    return t(QStringLiteral("Backing up… {}%"), { m_progress });
}

void BackupPageModel::load()
{
    m_loadingWork.runAlongside([this] { return _load(); }, t(QStringLiteral("Backup")));
}

// Gathers the slow answers in locals and writes the members only after the last wait, behind a
// single check that the model still exists. The screen therefore never shows a half-loaded state,
// and hears of the whole load through one signal.
QCoro::Task<> BackupPageModel::_load()
{
    QPointer<BackupPageModel> self(this);
    Backup &backup = Backup::instance();
    QString failure;
    std::optional<QString> secret;
    QList<QFileInfo> files;
    try {
        // Both reads share one try: if the passphrase cannot be read the archives are not listed
        // either, and both members keep what the previous load gave them.
        secret = co_await backup.passphrase();
        files = co_await backup.localBackups();
    } catch (...) {
        failure = userMessage(std::current_exception());
    }
    // Drive's state never stops the screen from loading: unknown counts as not connected.
    bool driveConnected = false;
    std::optional<QString> driveAccount;
    try {
        driveConnected = co_await DriveBackup::instance().isConnected();
        if (driveConnected)
            driveAccount = co_await DriveBackup::instance().accountEmail();
    } catch (...) {
        // Needed when isConnected said true but the account lookup failed: the flag is taken back.
        driveConnected = false;
    }
    if (!self)
        co_return;
    m_driveConnected = driveConnected;
    m_driveAccount = driveAccount;
    // The stored values are read even when the keychain failed: they do not depend on it.
    m_autoEnabled = backup.autoEnabled();
    m_intervalHours = backup.intervalHours();
    m_lastRun = backup.lastRunResult();
    if (failure.isEmpty()) {
        // An empty stored passphrase counts as none, as it does in _restore.
        m_encrypted = secret && !secret->isEmpty();
        m_archives = files;
        _showArchives();
    }
    m_loading = false;
    emit changed();
    if (!failure.isEmpty())
        Notifier::instance().notify(failure);
}

void BackupPageModel::backUpNow()
{
    if (!busy())
        m_work.run([this] { return _backUp(); }, t(QStringLiteral("Backup")));
}

QCoro::Task<> BackupPageModel::_backUp()
{
    QPointer<BackupPageModel> self(this);
    // Said only when the figure moves: a run tells it many times a second.
    Backup::Progress progress = [self](int percent) {
        // The callback holds the QPointer instead of this, so figures that arrive after the screen
        // is closed are dropped.
        if (self && self->m_progress != percent) {
            self->m_progress = percent;
            emit self->progressChanged();
        }
    };
    // Never fails: every failure is in the outcome's message.
    auto running = Backup::instance().run(false, std::nullopt, progress);
    const BackupOutcome outcome = co_await running;
    if (self) {
        m_progress = -1;
        emit progressChanged();
        // Awaited here rather than started through load(), so this task ends only once the fresh
        // status is in the members.
        co_await _load();
    }
    // Outside the check on self: the outcome is told even when the screen was closed during the
    // backup.
    Notifier::instance().notify(outcome.message);
}

QString BackupPageModel::driveClientId() const
{
    // Read from the preferences each time, with no copy in a member; emitting changed is what
    // makes the page see a new id.
    return Prefs::instance().stringOr(QStringLiteral("drive_client_id"), QString()).trimmed();
}

bool BackupPageModel::isGoogleClientId(const QString &id)
{
    // What Google Cloud hands out for an OAuth client: "<project number>-<id>.apps.googleusercontent.com".
    static const QRegularExpression form(
        QStringLiteral("^[0-9]+-[0-9a-z]+\\.apps\\.googleusercontent\\.com$"));
    // The pattern covers the whole text, so a capital letter or a scheme in front makes it fail.
    // Callers trim first.
    return form.match(id).hasMatch();
}

bool BackupPageModel::setDriveClientId(const QString &id)
{
    const QString trimmed = id.trimmed();
    QString error;
    if (!trimmed.isEmpty() && !isGoogleClientId(trimmed))
        error = t(QStringLiteral("This is not a Google client id: it ends in .apps.googleusercontent.com."));
    if (error.isEmpty()) {
        if (!tellingFailures([&trimmed] {
                if (trimmed.isEmpty())
                    Prefs::instance().remove(QStringLiteral("drive_client_id"));
                else
                    Prefs::instance().setString(QStringLiteral("drive_client_id"), trimmed);
            }))
            return false;
    }
    // Assigned for good and bad input alike: a valid or empty text clears the message of an
    // earlier try, while a text of the wrong form sets it and leaves the stored id untouched.
    m_driveClientIdError = error;
    emit changed();
    return error.isEmpty();
}

QString BackupPageModel::driveLine() const
{
    // Being connected wins over a missing client id, since both tests ask for it first. A
    // connected account whose address is unknown is shown as plain "Google Drive".
    if (!m_driveConnected && driveClientId().isEmpty())
        return t(QStringLiteral("Paste the shop's Google client id below to connect Google Drive."));
    if (!m_driveConnected)
        return t(QStringLiteral("Not connected — backups go to the server instead"));
    return m_driveAccount.value_or(t(QStringLiteral("Google Drive")));
}

void BackupPageModel::connectDrive()
{
    if (!busy())
        m_work.run([this] { return _changeDrive(true); }, t(QStringLiteral("Google Drive")));
}

void BackupPageModel::disconnectDrive()
{
    if (!busy())
        m_work.run([this] { return _changeDrive(false); }, t(QStringLiteral("Google Drive")));
}

QCoro::Task<> BackupPageModel::_changeDrive(bool connect)
{
    QPointer<BackupPageModel> self(this);
    QString failure;
    try {
        if (connect)
            co_await DriveBackup::instance().connectAccount();
        else
            co_await DriveBackup::instance().disconnect();
    } catch (...) {
        failure = userMessage(std::current_exception());
    }
    // Reloads after a failure too, so the screen shows the state Drive reports rather than the one
    // asked for.
    if (self)
        co_await _load();
    if (!failure.isEmpty())
        Notifier::instance().notify(failure);
}

void BackupPageModel::setAutoEnabled(bool on)
{
    // Stored before load() is called, because _load reads this setting back and would otherwise
    // show the old value again.
    Backup::instance().setAuto(on);
    // Shown at once; the reload brings the rest.
    m_autoEnabled = on;
    emit changed();
    load();
}

void BackupPageModel::chooseInterval(int index)
{
    // Index 4, the extra label for an interval outside the choices, is refused here and so leaves
    // that interval in force. Index 3 stores 168.
    if (index < 0 || index >= int(kIntervals.size()))
        return;
    Backup::instance().setIntervalHours(kIntervals[size_t(index)]);
    m_intervalHours = kIntervals[size_t(index)];
    emit changed();
    load();
}

void BackupPageModel::savePassphrase(const QString &passphrase)
{
    m_passphraseWork.runAlongside(
        [this, passphrase] { return _setPassphrase(passphrase); }, t(QStringLiteral("Backup passphrase")));
}

// Takes the text by value: the coroutine outlives the call that started it, and a reference could
// dangle after the first wait.
QCoro::Task<> BackupPageModel::_setPassphrase(QString passphrase)
{
    QPointer<BackupPageModel> self(this);
    QString failure;
    try {
        co_await Backup::instance().setPassphrase(passphrase);
    } catch (...) {
        failure = userMessage(std::current_exception());
    }
    if (!failure.isEmpty())
        Notifier::instance().notify(failure);
    if (self)
        co_await _load();
}

void BackupPageModel::restore(const QString &path)
{
    // A second restore, or one during a backup, would work against the first.
    if (!busy())
        m_work.run([this, path] { return _restore(path); }, t(QStringLiteral("Restoring a backup")));
}

// Decides whether the passphrase must be asked for. With one stored, or with a file not ending in
// .ivb, it goes straight on to _restoreWith; if the stored one cannot be read, it tells the
// failure and ends with nothing restored.
QCoro::Task<> BackupPageModel::_restore(QString path)
{
    QPointer<BackupPageModel> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await Backup::instance().passphrase();
    } catch (...) {
        Notifier::instance().notify(userMessage(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    const bool haveOne = stored && !stored->isEmpty();
    if (!haveOne && path.endsWith(QLatin1String(".ivb"))) {
        // The page asks, then calls restoreWith or cancelRestore; busy stays set meanwhile.
        _setRestoreStep(AskingPassphrase);
        // Emitted after the step is set, because restoreWith and cancelRestore do nothing in any
        // other step.
        emit passphraseWanted(path);
        co_return;
    }
    co_await _restoreWith(path, std::nullopt);
}

void BackupPageModel::restoreWith(const QString &path, const QString &passphrase)
{
    // This guard stands in for the usual busy() test, which is true while the passphrase is asked
    // for and would refuse every answer.
    if (m_restoreStep != AskingPassphrase)
        return;
    // Its first step makes the step Restoring: busy throughout.
    m_work.run([this, path, passphrase] { return _restoreWith(path, passphrase); },
        t(QStringLiteral("Restoring a backup")));
}

void BackupPageModel::cancelRestore()
{
    // A restore already running is not stopped: its step stays Restoring until _restoreWith ends.
    if (m_restoreStep == AskingPassphrase)
        _setRestoreStep(NoRestore);
}

QCoro::Task<> BackupPageModel::_restoreWith(QString path, std::optional<QString> passphrase)
{
    QPointer<BackupPageModel> self(this);
    _setRestoreStep(Restoring);
    try {
        Notifier::instance().notify(co_await Backup::instance().restore(path, passphrase));
    } catch (...) {
        Notifier::instance().notify(userMessage(std::current_exception()));
    }
    // Reached after success and failure alike, since the catch above ends the error; otherwise the
    // step would hold busy() true for good.
    if (self)
        _setRestoreStep(NoRestore);
}

void BackupPageModel::_setRestoreStep(RestoreStep step)
{
    // An unchanged step emits nothing. When it does change, the one signal also covers busy, which
    // is derived from the step.
    if (step == m_restoreStep)
        return;
    m_restoreStep = step;
    emit changed();
}
