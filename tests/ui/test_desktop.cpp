// The desktop handlers of TestDesktop.
#include "test_desktop.h"

#include <QDesktopServices>

#include "services/sms.h"

TestDesktop &TestDesktop::instance()
{
    static TestDesktop *desktop = new TestDesktop;
    return *desktop;
}

void TestDesktop::recordOpenings()
{
    // Qt finds the handler by its name at run time, so recordOpening must stay invokable under
    // exactly this name.
    for (const char *scheme : { "http", "https", "file" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "recordOpening");
    m_openedUrls.clear();
}

void TestDesktop::recordCallsAndMessages()
{
    recordOpenings();
    for (const char *scheme : { "sms", "tel" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "recordCallOrMessage");
    m_logRowsAtOpenings.clear();
}

// Only calls and messages add a row count, so the two lists' positions match only while no web
// address or file is opened.
void TestDesktop::recordCallOrMessage(const QUrl &url)
{
    m_openedUrls << url.toString();
    m_logRowsAtOpenings << qlonglong(Sms::instance().log().size());
}
