#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the sync strip across the home screen shows: nothing, the sales
// waiting online, or the offline state with or without waiting records.
class SyncBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(int pending READ pending NOTIFY changed)

public:
    enum State { Hidden, Waiting, OfflineWaiting, Offline };
    Q_ENUM(State)

    explicit SyncBarModel(QObject *parent = nullptr);

    State state() const;
    int pending() const;

    // A tap on the strip, in any state: a delivery pass now.
    Q_INVOKABLE void tap();

signals:
    void changed();
};
