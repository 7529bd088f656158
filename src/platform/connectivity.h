#pragma once

#include <memory>

#include <QObject>

// The platform's network-connectivity report: whether there is any network at
// all (it says nothing about whether the server can be reached).
class Connectivity : public QObject {
    Q_OBJECT
public:
    static Connectivity &instance();
    static void setInstance(std::unique_ptr<Connectivity> connectivity);

    // Starts following the system's report. Loading it takes a while (a
    // plugin, the system bus), so the window calls this once it is drawn.
    virtual void watch() { }
    virtual bool online() const = 0;

signals:
    void changed(bool online);
};
