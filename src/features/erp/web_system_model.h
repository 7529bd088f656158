#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "screen_work.h"

// The full-system page: asks the server for a one-time sign-in link to a page
// of the web system and opens it in the computer's browser, so the cashier
// needs no second sign-in. Each run asks for a fresh link.
class WebSystemModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The web system's page to land on, such as "/app".
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY changed)
    // Why the last run failed; empty when it did not.
    Q_PROPERTY(QString errorString READ errorString NOTIFY changed)
    // A link was opened at least once while the page was shown.
    Q_PROPERTY(bool opened READ opened NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit WebSystemModel(QObject *parent = nullptr);

    QString target() const { return m_target; }
    void setTarget(const QString &target);
    QString errorString() const { return m_errorString; }
    bool opened() const { return m_opened; }
    bool busy() const { return m_work.busy(); }

    // Asks for a link and opens it; does nothing while a run is on its way.
    Q_INVOKABLE void open();

signals:
    void changed();

private:
    [[nodiscard]] QCoro::Task<> _open();

    QString m_target;
    QString m_errorString;
    bool m_opened = false;
    ScreenWork m_work { this, &WebSystemModel::changed };
};
