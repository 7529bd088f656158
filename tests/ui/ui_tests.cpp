#include <QQmlEngine>
#include <QtQuickTest>

#include "ui_support.h"

// Every QML test case runs in an engine prepared like the till's own.
class UiTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { UiSupport::instance().prepareApplication(); }
    void qmlEngineAvailable(QQmlEngine *engine) { UiSupport::instance().prepareEngine(*engine); }
    void cleanupTestCase() { UiSupport::instance().shutdown(); }
};

QUICK_TEST_MAIN_WITH_SETUP(ui, UiTestSetup)

#include "ui_tests.moc"
