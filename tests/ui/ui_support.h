// What the UI tests and the screenshots need around the screens, app-wide: a
// temporary home for the preferences and the database, a connectivity report
// they control, the session, the clock, the shop, the snack-bar, and the QML
// warnings seen so far. It sets up the application and every engine, where
// it and the objects of each area (TestServer, TestStore, TestCustomers,
// TestPrinter, TestFiles, TestDesktop, TestBackup) are made known to QML; to
// QML it is "TestSupport".
#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "app/app_services.h"

class QQmlEngine;

class UiSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList qmlWarnings READ qmlWarnings)

public:
    static UiSupport &instance();

    // Before the engine exists: test folders, the style, translations, the server.
    void prepareApplication();
    // The engine the screens run in: our module, retranslation, the test objects.
    void prepareEngine(QQmlEngine &engine);
    void shutdown();

    // A path inside the test's temporary home.
    QString homePath(const QString &name) const { return m_home.filePath(name); }
    QStringList qmlWarnings() const;

    // A fresh device: nothing stored, signed out, English, retail, the test server.
    Q_INVOKABLE void reset();
    // Signs in against the demo server with the owner's real token.
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void useServer(const QString &address);
    // Stores an account with these features (an empty list: no feature list) and restores the session.
    Q_INVOKABLE void setFeatures(const QStringList &features, bool signedIn);
    // What the platform says about the network; `tell` false changes it without telling anybody.
    Q_INVOKABLE void setOnline(bool online, bool tell = true);
    Q_INVOKABLE void startSync();
    Q_INVOKABLE void stopSync();
    // A delivery pass is under way.
    Q_INVOKABLE bool syncBusy() const;

    // Tells the user `message` through the one channel; its action counts its taps.
    Q_INVOKABLE void notify(const QString &message, const QString &actionText);
    Q_INVOKABLE int actionTaps() const { return m_actionTaps; }
    Q_INVOKABLE void setDark(bool dark);
    Q_INVOKABLE void setShopType(const QString &id);
    Q_INVOKABLE void setShopName(const QString &name);

    Q_INVOKABLE void pinClock(const QString &isoLocal);
    Q_INVOKABLE void advanceClock(int minutes);
    Q_INVOKABLE void unpinClock();

private:
    UiSupport() = default;

    QTemporaryDir m_home;
    std::unique_ptr<AppServices> m_services;
    int m_actionTaps = 0;
};
