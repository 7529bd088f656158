/*
 * Uploads backup archives to one Google Drive folder and trims the older files there. The
 * short-lived access token lives only in memory, with its expiry, while the refresh token stays in
 * the secure store. isConnected turns the second into the first when needed, so it has to be
 * awaited before _api builds a client, unless a sign-in has just set the token. An upload then
 * finds or creates the folder, sends the file and starts the trimming without waiting for it.
 */
#include "drive_backup.h"

#include <QNetworkAccessManager>

#include "drive_client.h"
#include "drive_sign_in.h"
#include "i18n.h"
#include "prefs.h"
#include "secure_store.h"
#include "service_slot.h"
#include "user_error.h"

namespace
{

ServiceSlot<DriveBackup> registered;

const QString kRefreshTokenKey = QStringLiteral("drive_refresh_token");
const QString kFolderIdKey = QStringLiteral("drive_folder_id");
const QString kFolderName = QStringLiteral("Ilvara Backups");
const QString kFolderType = QStringLiteral("application/vnd.google-apps.folder");

// An access token this close to its end is treated as spent.
constexpr qint64 kExpiryMarginSeconds = 60;

// A missing key, a value that is not a string and a reply that is not an object all give an empty
// string, so callers have one case to test for.
QString textOf(const nlohmann::ordered_json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                       : QString();
}

} // namespace

DriveBackup::DriveBackup()
    : m_network(new QNetworkAccessManager(this))
{
    registered.set(this);
}

DriveBackup::~DriveBackup()
{
    registered.clear(this);
}

DriveBackup &DriveBackup::instance()
{
    return registered.get("DriveBackup");
}

bool DriveBackup::_hasCurrentToken() const
{
    // With an expiry of 12:00:00 the token stops counting as current at 11:59:00, which leaves a
    // request time to finish. Both sides are compared as moments, whatever their time zone.
    return !m_accessToken.isEmpty()
        && QDateTime::currentDateTimeUtc().addSecs(kExpiryMarginSeconds) < m_expiresAt;
}

QCoro::Task<bool> DriveBackup::isConnected()
{
    if (_hasCurrentToken())
        co_return true;
    // Any failure in here, such as no network or an unreadable secure store, is answered as not
    // connected rather than thrown. The stored refresh token is not removed, so a later call can
    // try again.
    try {
        const std::optional<QString> refreshToken = co_await SecureStore::instance().read(kRefreshTokenKey);
        if (!refreshToken || refreshToken->isEmpty())
            co_return false;
        const DriveTokens tokens = co_await drive_sign_in::refresh(m_network, *refreshToken);
        m_accessToken = tokens.accessToken;
        m_expiresAt = tokens.expiresAt;
        // Google may rotate the refresh token; the new one replaces the old.
        if (!tokens.refreshToken.isEmpty() && tokens.refreshToken != *refreshToken)
            co_await SecureStore::instance().write(kRefreshTokenKey, tokens.refreshToken);
        co_return true;
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> DriveBackup::accountEmail()
{
    if (co_await isConnected()) {
        // The address is asked for once and then kept in m_email until the account is connected
        // anew or disconnected.
        if (m_email.isEmpty()) {
            try {
                const auto about = co_await _api().about(QStringLiteral("user(emailAddress)"));
                m_email = textOf(about.is_object() ? about.value("user", nlohmann::ordered_json()) : about,
                    "emailAddress");
            } catch (const std::exception &) {
                // Without an answer the stored address below is the best there is.
            }
        }
        if (!m_email.isEmpty())
            co_return m_email;
    }
    const QString stored = Prefs::instance().stringOr(QStringLiteral("drive_account"), QString());
    if (!stored.isEmpty())
        co_return stored;
    co_return std::nullopt;
}

QCoro::Task<> DriveBackup::connectAccount()
{
    // If this throws, nothing has been changed yet and an earlier connection goes on as before.
    const DriveTokens tokens = co_await drive_sign_in::withBrowser(m_network);
    m_accessToken = tokens.accessToken;
    m_expiresAt = tokens.expiresAt;
    // The new sign-in may be for another account, so the old address must not survive it.
    m_email.clear();
    if (!tokens.refreshToken.isEmpty())
        co_await SecureStore::instance().write(kRefreshTokenKey, tokens.refreshToken);
    try {
        const auto about = co_await _api().about(QStringLiteral("user(emailAddress)"));
        m_email = textOf(about.value("user", nlohmann::ordered_json()), "emailAddress");
    } catch (const std::exception &) {
        // The account is connected all the same; its address is asked for again later.
    }
}

QCoro::Task<> DriveBackup::disconnect()
{
    m_accessToken.clear();
    m_expiresAt = QDateTime();
    m_email.clear();
    co_await SecureStore::instance().remove(kRefreshTokenKey);
}

// Only an empty token is refused here; expiry is not checked, which is why upload and accountEmail
// await isConnected first.
DriveClient DriveBackup::_api() const
{
    if (m_accessToken.isEmpty())
        throw UserError(t(QStringLiteral("Google Drive is not connected on this computer.")));
    return DriveClient(m_network, m_accessToken);
}

QCoro::Task<std::optional<QString>> DriveBackup::upload(QString fileName, QByteArray bytes)
{
    if (!co_await isConnected())
        throw UserError(t(QStringLiteral("Google Drive is not connected on this computer.")));
    const DriveClient drive = _api();
    try {
        const QString folderId = co_await _folder(drive);
        const auto created = co_await drive.createFile(fileName, folderId, bytes);
        // Deliberately not awaited, so the caller gets its id without waiting for deletions. The
        // task outlives this frame, so _prune takes the client and folder id by value and, being
        // static, uses no members.
        _prune(drive, folderId);
        const QString id = textOf(created, "id");
        co_return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    } catch (const DriveError &error) {
        // A refused token is spent: the next attempt signs in afresh.
        if (error.status() == 401)
            m_accessToken.clear();
        throw;
    }
}

// Tries three sources in turn: the remembered id, a search by name, and a new folder. The
// remembered id is checked on every upload, since the folder may have been trashed or another
// account connected since.
QCoro::Task<QString> DriveBackup::_folder(DriveClient drive)
{
    const QString stored = Prefs::instance().stringOr(kFolderIdKey, QString());
    if (!stored.isEmpty()) {
        try {
            const auto file = co_await drive.getFile(stored, QStringLiteral("id,trashed"));
            // A reply without the field counts as not trashed.
            if (!file.value("trashed", false))
                co_return stored;
        } catch (const std::exception &) {
            // Deleted, no longer ours, or unreachable: look for the folder by name.
        }
    }
    // The type test keeps an ordinary file of the same name from being taken for the folder. The
    // name sits between single quotes in the query, so an apostrophe in kFolderName would have to
    // be escaped.
    const auto found = co_await drive.listFiles(
        QStringLiteral("name = '%1' and mimeType = '%2' and trashed = false").arg(kFolderName, kFolderType),
        QStringLiteral("files(id)"));
    QString id;
    const auto files = found.value("files", nlohmann::ordered_json::array());
    if (files.is_array() && !files.empty())
        id = textOf(files.front(), "id");
    if (id.isEmpty())
        id = textOf(co_await drive.createFolder(kFolderName), "id");
    if (id.isEmpty())
        throw UserError(t(QStringLiteral("Google Drive did not confirm the backup folder.")));
    // Reached only with a confirmed id, found or new, so the next upload can skip the search.
    Prefs::instance().setString(kFolderIdKey, id);
    co_return id;
}

// Runs on after upload has returned; a failure only ends this pass.
QCoro::Task<> DriveBackup::_prune(DriveClient drive, QString folderId)
{
    try {
        // The query filters by folder alone, so any file put there counts towards the limit,
        // whatever its name.
        const auto listed
            = co_await drive.listFiles(QStringLiteral("'%1' in parents and trashed = false").arg(folderId),
                QStringLiteral("files(id,name,createdTime)"), QStringLiteral("createdTime desc"), kListed);
        const auto files = listed.value("files", nlohmann::ordered_json::array());
        if (!files.is_array())
            co_return;
        // The list is newest first, so indexes 0 to 29 are kept: with 32 files listed, those at 30
        // and 31 are deleted. Files left by a pass that failed come up again after the next
        // upload.
        for (size_t i = kKeep; i < files.size(); ++i) {
            const QString id = textOf(files[i], "id");
            if (!id.isEmpty())
                co_await drive.deleteFile(id);
        }
    } catch (...) {
    }
}
