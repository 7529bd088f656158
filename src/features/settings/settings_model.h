#pragma once

#include <optional>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "screen_work.h"

// The settings screen: who is signed in and where, the language and shop
// type, the catalogue on this till, the sales still on their way to the
// server (and the records that gave up), the last backup, and signing out.
// The counts and times are read by `load`; every sentence is made when it is
// shown, so a change of language or shop type rewords the screen at once.
class SettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The account: a badge with the name's first letter, the name, the
    // business and role, the server's address.
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(QString userTitle READ userTitle NOTIFY changed)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY changed)
    Q_PROPERTY(QString serverAddress READ serverAddress NOTIFY changed)
    Q_PROPERTY(QString languageName READ languageName NOTIFY changed)
    Q_PROPERTY(QString shopTypeIcon READ shopTypeIcon NOTIFY changed)
    Q_PROPERTY(QString shopTypeName READ shopTypeName NOTIFY changed)
    Q_PROPERTY(QString shopTypeSummary READ shopTypeSummary NOTIFY changed)
    // "240 products cached" over "Never fetched" or "Updated 5 min ago".
    Q_PROPERTY(QString catalogueTitle READ catalogueTitle NOTIFY changed)
    Q_PROPERTY(QString catalogueLine READ catalogueLine NOTIFY changed)
    // A catalogue download started here is running.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(int unsyncedCount READ unsyncedCount NOTIFY changed)
    // "Everything has synced" or "3 sales waiting to sync".
    Q_PROPERTY(QString outboxText READ outboxText NOTIFY changed)
    Q_PROPERTY(bool neverBackedUp READ neverBackedUp NOTIFY changed)
    Q_PROPERTY(QString backupLine READ backupLine NOTIFY changed)
    Q_PROPERTY(bool downloadsAccess READ downloadsAccess NOTIFY changed)
    // Where receipts and reports go when they are saved straight to Downloads.
    Q_PROPERTY(QString downloadsText READ downloadsText NOTIFY changed)
    // Under "Sign out": "3 sales have not synced yet", or nothing.
    Q_PROPERTY(QString signOutWarning READ signOutWarning NOTIFY changed)
    Q_PROPERTY(QString signOutTitle READ signOutTitle NOTIFY changed)
    Q_PROPERTY(QString signOutText READ signOutText NOTIFY changed)
    // What happens to a bill on the sell screen, when there is one.
    Q_PROPERTY(QString signOutBillNote READ signOutBillNote NOTIFY changed)

public:
    explicit SettingsModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString badge() const;
    QString userTitle() const;
    QString accountLine() const;
    QString serverAddress() const;
    QString languageName() const;
    QString shopTypeIcon() const;
    QString shopTypeName() const;
    QString shopTypeSummary() const;
    QString catalogueTitle() const;
    QString catalogueLine() const;
    bool refreshing() const { return m_refreshing.busy(); }
    int unsyncedCount() const { return int(m_unsynced); }
    QString outboxText() const;
    bool neverBackedUp() const { return !m_lastBackup.has_value(); }
    QString backupLine() const;
    bool downloadsAccess() const { return m_downloadsAccess; }
    QString signOutWarning() const;
    QString signOutTitle() const;
    QString downloadsText() const;
    QString signOutText() const;
    QString signOutBillNote() const;

    // Reads the counts and times again.
    Q_INVOKABLE void load();
    Q_INVOKABLE void chooseLanguage(const QString &code);
    Q_INVOKABLE void chooseShopType(const QString &id);
    // Downloads the catalogue now and says how it went.
    Q_INVOKABLE void refreshCatalogue();
    // The records that gave up, oldest first: title (kind · reference) and
    // detail (the last error, or "Unknown").
    Q_INVOKABLE QVariantList stuckItems() const;
    // Gives them five more tries and delivers them at once.
    Q_INVOKABLE void retryStuck();
    // Signs out; `signedOut` follows. Unsynced sales stay on this till.
    Q_INVOKABLE void signOut();

signals:
    void changed();
    void signedOut();

private:
    [[nodiscard]] QCoro::Task<> _refreshCatalogue();
    [[nodiscard]] QCoro::Task<> _retryStuck();
    [[nodiscard]] QCoro::Task<> _signOut();

    bool m_loading = true;
    ScreenWork m_refreshing { this, &SettingsModel::changed };
    ScreenWork m_retrying { this };
    ScreenWork m_signingOut { this };
    int64_t m_products = 0;
    int64_t m_unsynced = 0;
    std::optional<QDateTime> m_lastCatalogue;
    std::optional<QDateTime> m_lastBackup;
    bool m_downloadsAccess = false;
};
