#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the sync strip across the home screen shows: nothing, the sales
// waiting online, the offline state with or without waiting records, or that
// the server wants a new sign-in before anything more can go.
class SyncBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(int pending READ pending NOTIFY changed)
    // The strip's sentence and the short note at its end ("Tap to retry").
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    // Drawn in the error colours (offline, or a sign-in needed).
    Q_PROPERTY(bool warning READ warning NOTIFY changed)

public:
    enum State { Hidden, Waiting, OfflineWaiting, Offline, SignInNeeded };
    Q_ENUM(State)

    explicit SyncBarModel(QObject *parent = nullptr);

    State state() const;
    int pending() const;
    QString text() const;
    QString actionText() const;
    bool warning() const;

    // A tap on the strip: a delivery pass now, or, when the server refused
    // the token, back to the sign-in screen (the waiting sales stay and go
    // after the next sign-in).
    // A bill on the sell screen is not dropped for that: `confirmSignIn`
    // asks first, and `signInAgain` holds it and then signs out.
    Q_INVOKABLE void tap();
    Q_INVOKABLE void signInAgain();

signals:
    void changed();
    // Signing in again would end the sell screen's bill: ask, saying so in `message`.
    void confirmSignIn(const QString &message);
};
