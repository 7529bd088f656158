// What the till hands to the desktop, recorded instead of opened: web
// addresses and files for QDesktopServices' http, https and file handlers,
// and calls and text messages for its tel and sms handlers, each with the
// size of the message log at that moment. To QML it is "TestDesktop".
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

class TestDesktop : public QObject
{
    Q_OBJECT

public:
    static TestDesktop &instance();

    // From now on every web address and file handed to the desktop to open is
    // recorded here instead, starting with an empty record.
    Q_INVOKABLE void recordOpenings();
    // As recordOpenings, and "sms" and "tel" addresses too.
    Q_INVOKABLE void recordCallsAndMessages();
    Q_INVOKABLE QStringList openedUrls() const { return m_openedUrls; }
    // For each call or message opened, the number of rows the message log held then.
    Q_INVOKABLE QVariantList logRowsAtOpenings() const { return m_logRowsAtOpenings; }

    // The handlers.
    Q_INVOKABLE void recordOpening(const QUrl &url) { m_openedUrls << url.toString(); }
    Q_INVOKABLE void recordCallOrMessage(const QUrl &url);

private:
    TestDesktop() = default;

    QStringList m_openedUrls;
    QVariantList m_logRowsAtOpenings;
};
