#pragma once

#include <optional>

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

#include "network/api_exception.h"

// Who is signed in on this till and what the account allows. The token is
// kept in the system keychain (in memory only while the keychain cannot be
// used); the rest in the preference store, so the till starts signed in and
// usable without a connection.
class Session : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY accountChanged)
    Q_PROPERTY(QString role READ role NOTIFY accountChanged)
    // The server refused the token: nothing more goes until somebody signs in again.
    Q_PROPERTY(bool signInNeeded READ signInNeeded NOTIFY signInNeededChanged)
    // A sentence while the keychain cannot be used (a sign-in lasts until the
    // till stops); empty otherwise.
    Q_PROPERTY(QString keychainNotice READ keychainNotice NOTIFY keychainNoticeChanged)

public:
    // Made once, by AppServices; instance() is that object.
    ~Session() override;
    static Session &instance();
    static Session *create(class QQmlEngine *, class QJSEngine *);

    QCoro::Task<> restore();
    // True when the last sign-out, sign-in or start left no token in the
    // keychain, as the preference file remembers: the first screen is then
    // the sign-in, and the keychain can be read after it is drawn.
    static bool knownSignedOut();
    // True when they left one there: the till can start on the home screen
    // and read the token after it is drawn.
    static bool knownSignedIn();
    // Signed in with the account the preference store holds, the token to
    // follow from restore(): requests wait for it until then. A keychain that
    // no longer has it signs the till out when restore() ends.
    void resumeSignedIn();
    QCoro::Task<> login(const QString &email, const QString &password);
    QCoro::Task<> pinLogin(const QString &pin);
    QCoro::Task<> refresh();
    QCoro::Task<> logout();
    static QString deviceName();

    Q_INVOKABLE bool has(const QString &feature) const;
    Q_INVOKABLE bool hasAny() const;

    bool signedIn() const { return m_signedIn; }
    bool signInNeeded() const { return m_signInNeeded; }
    QString keychainNotice() const;
    // Called with whatever failure a request met: a 401 for the token held
    // now means the server no longer takes it (a late 401 for an earlier
    // token changes nothing).
    void tokenRefused(const ApiException &failure);
    int revision() const { return m_revision; }
    QString token() const { return m_token.value_or(QString()); }
    QString userName() const { return m_userName; }
    QString role() const { return m_role; }
    QSet<QString> abilities() const { return m_abilities; }
    QSet<QString> features() const { return m_features; }
    std::optional<QString> businessType() const { return m_businessType; }
    std::optional<QString> retailCategory() const { return m_retailCategory; }

signals:
    void signedInChanged();
    void revisionChanged();
    void accountChanged();
    void signInNeededChanged();
    void keychainNoticeChanged();

private:
    // Private, so that QML asks create() for this object instead of making one.
    Session();
    friend class AppServices;
    QCoro::Task<> _accept(const nlohmann::ordered_json &answer);
    void _setSignedIn(bool value);
    void _setSignInNeeded(bool value);
    // The user and the account as the preference store holds them.
    void _loadAccount();

    std::optional<QString> m_token;
    QString m_userName;
    QString m_role;
    QSet<QString> m_abilities;
    QSet<QString> m_features;
    std::optional<QString> m_businessType;
    std::optional<QString> m_retailCategory;
    bool m_signedIn = false;
    bool m_signInNeeded = false;
    int m_revision = 0;
};
