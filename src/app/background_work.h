#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

// The work that runs behind every screen while somebody is signed in:
// delivering the outbox, the automatic backup and refreshing the account. It
// lives as long as the gate: created with it, stopped with it.
class BackgroundWork : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BackgroundWork(QObject *parent = nullptr);
    ~BackgroundWork() override;

    // Runs the automatic backup when it is due.
    static QCoro::Task<> maybeRunBackup();

    // The window came back to the foreground (public for tests).
    void resumed();

private:
    void _sessionChanged();
    void _applicationStateChanged(Qt::ApplicationState state);
    static QCoro::Task<> _onSignedIn();
    static void _refreshAccount();

    bool m_hasBeenActive;
};
