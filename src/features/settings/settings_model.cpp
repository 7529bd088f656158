/*
 * Turns the state of the session, language, shop, catalogue, unsynced sales and backup into the
 * texts a settings screen shows, and runs the actions started there. load caches the counts and
 * times; the getters build their texts on request from that cache or straight from the singletons,
 * so emitting changed is enough to reword them. The slow actions each hand a private coroutine to
 * a ScreenWork member. Refreshing and retrying end in load, whether they worked or not, while
 * signing out ends in signedOut only after the bill was held and logout did not throw.
 */
#include "settings_model.h"

#include <QPointer>
#include <QVariantMap>

#include "app_config.h"
#include "clock.h"
#include "customer_picker_model.h"
#include "date_words.h"
#include "i18n.h"
#include "local_time.h"
#include "notifier.h"
#include "open_bill.h"
#include "prefs.h"
#include "repo/catalog_repo.h"
#include "repo/sales_repo.h"
#include "services/backup.h"
#include "services/doc_store.h"
#include "session.h"
#include "shop_type.h"
#include "sync.h"
#include "user_error.h"
#include "value_words.h"

namespace
{

// When the last backup ran, as the backup records it; unreadable counts as never.
std::optional<QDateTime> lastBackupRun()
{
    return Backup::instance().lastRun();
}

} // namespace

// Language, shop and account are read live by the getters, so those signals are passed on as
// changed. The unsynced count is a cached copy, so a change in what waits has to go through load
// to be seen.
SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent)
{
    connect(&I18n::instance(), &I18n::currentChanged, this, &SettingsModel::changed);
    connect(&Shop::instance(), &Shop::currentChanged, this, &SettingsModel::changed);
    connect(&Session::instance(), &Session::accountChanged, this, &SettingsModel::changed);
    // A delivery pass in the background changes what waits; the lines follow.
    connect(&Sync::instance(), &Sync::pendingChanged, this, &SettingsModel::load);
}

QString SettingsModel::badge() const
{
    return CustomerPickerModel::badgeOf(Session::instance().userName());
}

QString SettingsModel::userTitle() const
{
    const QString name = Session::instance().userName();
    return name.isEmpty() ? t(QStringLiteral("Signed in")) : name;
}

// The separator belongs to the role: without a role the line is the business name alone, with no
// dangling dot.
QString SettingsModel::accountLine() const
{
    const QString role = Session::instance().role();
    return AppConfig::businessName()
        + (role.isEmpty() ? QString() : QStringLiteral(" · ") + ValueWords::role(role));
}

QString SettingsModel::serverAddress() const
{
    return AppConfig::server();
}

QString SettingsModel::languageName() const
{
    return Lang::nativeName(I18n::instance().current());
}

QString SettingsModel::shopTypeIcon() const
{
    return QStringLiteral("qrc:/icons/shop/") + Shop::instance().current().icon + QStringLiteral(".svg");
}

QString SettingsModel::shopTypeName() const
{
    return Shop::instance().current().name();
}

// The leading :: reaches the free function; without it the member of the same name would hide it
// and the call with an argument would not compile.
QString SettingsModel::shopTypeSummary() const
{
    return ::shopTypeSummary(Shop::instance().current());
}

QString SettingsModel::catalogueTitle() const
{
    return t(QStringLiteral("{} products cached"), { qlonglong(m_products) });
}

// The age is worked out against the clock at the moment of reading, so the text grows older only
// when something emits changed and the property is read again.
QString SettingsModel::catalogueLine() const
{
    if (!m_lastCatalogue)
        return t(QStringLiteral("Never fetched"));
    return t(QStringLiteral("Updated {}"), { DateWords::ago(*m_lastCatalogue, Clock::now()) });
}

QString SettingsModel::outboxText() const
{
    if (m_unsynced == 0)
        return t(QStringLiteral("Everything has synced"));
    return t(QStringLiteral("{} sales waiting to sync"), { qlonglong(m_unsynced) });
}

QString SettingsModel::backupLine() const
{
    if (!m_lastBackup)
        return t(QStringLiteral("Never backed up — set this up now"));
    return t(QStringLiteral("Last backup: {}"), { DateWords::ago(*m_lastBackup, Clock::now()) });
}

QString SettingsModel::signOutWarning() const
{
    if (m_unsynced == 0)
        return {};
    return t(QStringLiteral("{} sales have not synced yet"), { qlonglong(m_unsynced) });
}

// The folder is passed as an argument, which keeps the path out of the text to be translated.
QString SettingsModel::downloadsText() const
{
    return t(QStringLiteral("Receipts and reports appear in {}"), { QStringLiteral("Downloads/Ilvara") });
}

QString SettingsModel::signOutTitle() const
{
    return t(QStringLiteral("Sign out?"));
}

QString SettingsModel::signOutText() const
{
    if (m_unsynced == 0)
        return t(QStringLiteral("You will need your password or PIN to sign back in."));
    return t(
        QStringLiteral("{} sales have not reached the server. They stay on this computer and will sync when "
                       "somebody signs back in — but if the app is uninstalled first, they are gone."),
        { qlonglong(m_unsynced) });
}

void SettingsModel::load()
{
    // Both counts go into locals first, and the last call that can fail comes before they are
    // stored. If any of the three reads throws, the products, unsynced count and catalogue time
    // all keep their earlier values together.
    tellingFailures([this] {
        const int64_t products = CatalogRepo::instance().productCount();
        const int64_t unsynced = SalesRepo::instance().unsyncedCount();
        m_lastCatalogue = Sync::instance().lastCatalogueSync();
        m_products = products;
        m_unsynced = unsynced;
    });
    m_lastBackup = lastBackupRun();
    m_downloadsAccess = DocStore::instance().downloadsAccessGranted();
    // Cleared even when the reads above failed, so the screen leaves its loading state and shows
    // the values it has, which are zero counts and no catalogue time on a first load.
    m_loading = false;
    emit changed();
}

void SettingsModel::chooseLanguage(const QString &code)
{
    tellingFailures([&code] { I18n::instance().set(I18n::fromCode(code)); });
}

void SettingsModel::chooseShopType(const QString &id)
{
    Shop::instance().setById(id);
}

void SettingsModel::refreshCatalogue()
{
    m_refreshing.run([this] { return _refreshCatalogue(); });
}

QCoro::Task<> SettingsModel::_refreshCatalogue()
{
    // The model may be destroyed while the download is awaited. The notices need only singletons,
    // so they are given regardless; load touches members and runs only if the model is still
    // there.
    QPointer<SettingsModel> self(this);
    try {
        co_await Sync::instance().pullCatalogue();
        Notifier::instance().notify(t(QStringLiteral("Catalogue updated")));
    } catch (...) {
        Notifier::instance().notify(userMessage(std::current_exception()));
    }
    if (self)
        load();
}

// Builds a fresh list on each call and caches nothing. It is a method rather than a property, so
// changed does not refresh it and the caller has to ask again after a retry.
QVariantList SettingsModel::stuckItems() const
{
    QVariantList items;
    tellingFailures([&items] {
        for (const sql::Row &row : Sync::instance().stuck()) {
            const QString error = row.value(QStringLiteral("last_error")).toString();
            const QString ref = row.value(QStringLiteral("ref")).toString();
            QString title = ValueWords::outboxKind(row.value(QStringLiteral("kind")).toString());
            if (!ref.isEmpty()) // records other than sales may have none
                title += QStringLiteral(" · ") + ref;
            items.append(QVariantMap {
                { QStringLiteral("title"), title },
                { QStringLiteral("detail"), error.isEmpty() ? t(QStringLiteral("Unknown")) : error },
            });
        }
    });
    return items;
}

void SettingsModel::retryStuck()
{
    m_retrying.run([this] { return _retryStuck(); });
}

QCoro::Task<> SettingsModel::_retryStuck()
{
    QPointer<SettingsModel> self(this);
    try {
        // Success gives no notice of its own; the load below is what shows the new state.
        co_await Sync::instance().retryStuck();
    } catch (...) {
        // The records have their tries back; the next pass takes them.
        Notifier::instance().notify(userMessage(std::current_exception()));
    }
    if (self)
        load();
}

void SettingsModel::signOut()
{
    m_signingOut.run([this] { return _signOut(); });
}

// Starts with a space so that it can be appended directly to another sentence, and is empty when
// no bill is in progress.
QString SettingsModel::signOutBillNote() const
{
    if (!OpenBill::inProgress())
        return QString();
    return QStringLiteral(" ") + OpenBill::warning(OpenBill::Reason::SignedOut);
}

QCoro::Task<> SettingsModel::_signOut()
{
    QPointer<SettingsModel> self(this);
    // The sell screen's bill is held before it goes; if it cannot be, nobody signs out.
    if (!OpenBill::hold(OpenBill::Reason::SignedOut))
        co_return;
    try {
        co_await Session::instance().logout();
    } catch (...) {
        Notifier::instance().notify(userMessage(std::current_exception()));
        // A failed logout ends here without signedOut, so whoever listens for that signal does not
        // leave the signed-in screens.
        co_return;
    }
    if (self)
        emit self->signedOut();
}
