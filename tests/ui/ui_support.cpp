// The application and engine set-up, the reset and the app-wide state of UiSupport.
#include "ui_support.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QStandardPaths>

#include "app/ilvara_theme.h"
#include "app/startup.h"
#include "app_config.h"
#include "clock.h"
#include "connectivity.h"
#include "desktop_platform.h"
#include "i18n.h"
#include "notifier.h"
#include "prefs.h"
#include "secure_store.h"
#include "services/receipt.h"
#include "session.h"
#include "shop_type.h"
#include "sync.h"
#include "sync_wait.h"
#include "test_backup.h"
#include "test_customers.h"
#include "test_desktop.h"
#include "test_files.h"
#include "test_printer.h"
#include "test_server.h"
#include "test_store.h"

namespace {

class TestConnectivity : public Connectivity {
public:
    bool online() const override { return m_online; }
    // The value is stored before the signal goes out, so a slot that asks online() already gets
    // the new answer. The signal is sent even when the value has not changed.
    void set(bool value, bool tell)
    {
        m_online = value;
        if (tell)
            emit changed(value);
    }

private:
    bool m_online = true;
};

// Not an owner: Connectivity holds the object. Null until prepareApplication has run, so reset and
// setOnline may only be called after that.
TestConnectivity *g_connectivity = nullptr;

// Guards g_warnings, because Qt calls the message handler in whichever thread the message comes
// from.
QMutex g_warningsLock;
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

// Keeps every warning that comes from QML, for the smoke test.
void recordQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString file = QString::fromUtf8(context.file ? context.file : "");
    // A message counts as QML's if its source file is a .qml, if its text names a place such as
    // "Main.qml:12", or if its category begins with qt.qml. File and category may be null, hence
    // the empty defaults.
    const bool fromQml = file.endsWith(QLatin1String(".qml")) || message.contains(QLatin1String(".qml:"))
        || QLatin1String(context.category ? context.category : "").startsWith(QLatin1String("qt.qml"));
    if (type >= QtWarningMsg && fromQml) {
        QMutexLocker lock(&g_warningsLock);
        g_warnings << message;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The test objects hold the state of every engine to come: no engine may delete them.
template <typename TestObject> void registerSingleton(const char *name, TestObject &object)
{
    // Without this, an engine could take the object for its own and delete it on closing, and the
    // next engine would be left with a dangling singleton.
    QQmlEngine::setObjectOwnership(&object, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance("IlvaraTest", 1, 0, name, &object);
}

} // namespace

UiSupport &UiSupport::instance()
{
    // Made on first use and never deleted, so it outlives every engine that knows it as
    // TestSupport.
    static UiSupport *support = new UiSupport;
    return *support;
}

void UiSupport::prepareApplication()
{
    // Installed first, so that warnings from the rest of the set-up are seen too.
    g_previousHandler = qInstallMessageHandler(recordQmlWarnings);
    QStandardPaths::setTestModeEnabled(true);
    registerDesktopPlatform();
    m_services = std::make_unique<AppServices>(AppServices::Paths {
        m_home.filePath(QStringLiteral("prefs.json")), m_home.filePath(QStringLiteral("ilvara.db")) });
    Prefs::instance().open(m_services->paths().preferences);
    auto connectivity = std::make_unique<TestConnectivity>();
    // The plain pointer has to be taken before the move, which leaves connectivity empty.
    g_connectivity = connectivity.get();
    Connectivity::setInstance(std::move(connectivity));

    QQuickStyle::setStyle(QStringLiteral("Material"));
    qApp->installTranslator(I18n::instance().translator());
    // The server must be running before reset, which asks for its address.
    TestServer::instance().start();
    reset();
}

void UiSupport::prepareEngine(QQmlEngine &engine)
{
    Startup::prepareEngine(engine);
    // QML types are registered for the whole process, not per engine, so the static runs the
    // lambda for the first engine only; later ones find the objects already there.
    static const bool registered = [this] {
        registerSingleton("TestSupport", *this);
        registerSingleton("TestServer", TestServer::instance());
        registerSingleton("TestStore", TestStore::instance());
        registerSingleton("TestCustomers", TestCustomers::instance());
        registerSingleton("TestPrinter", TestPrinter::instance());
        registerSingleton("TestFiles", TestFiles::instance());
        registerSingleton("TestDesktop", TestDesktop::instance());
        registerSingleton("TestBackup", TestBackup::instance());
        return true;
    }();
    Q_UNUSED(registered);
}

void UiSupport::shutdown()
{
    // Sync goes first, so that it does not go on delivering to a server that has stopped.
    Sync::instance().stop();
    TestServer::instance().stop();
}

QStringList UiSupport::qmlWarnings() const
{
    QMutexLocker lock(&g_warningsLock);
    return g_warnings;
}

void UiSupport::reset()
{
    // Signing out needs the session and server address still in place, so it comes before the
    // preferences are cleared.
    signOut();
    Sync::instance().stop();
    Notifier::instance().dismiss();
    TestStore::instance().clearOutbox();
    g_connectivity->set(true, false);
    Prefs::instance().clear();
    // These loads follow the clearing, so they find nothing stored and fall back to defaults. The
    // server address is set after AppConfig::load, which could otherwise replace it.
    I18n::instance().load();
    Shop::instance().load();
    AppConfig::load();
    AppConfig::setServer(TestServer::instance().address());
    syncWait(Session::instance().restore());
}

void UiSupport::signIn()
{
    syncWait(Session::instance().login(TestServer::ownerEmail(), TestServer::ownerPassword()));
}

void UiSupport::signOut()
{
    if (Session::instance().signedIn())
        syncWait(Session::instance().logout());
}

void UiSupport::useServer(const QString &address)
{
    AppConfig::setServer(address);
}

void UiSupport::setFeatures(const QStringList &features, bool signedIn)
{
    // The features and the token are both written before restore reads them. No login takes place:
    // the presence of a token alone makes the session signed in.
    Prefs::instance().setStringList(QStringLiteral("user_features"), features);
    if (signedIn)
        syncWait(SecureStore::instance().write(QStringLiteral("token"), QStringLiteral("ui-test-token")));
    else
        syncWait(SecureStore::instance().remove(QStringLiteral("token")));
    syncWait(Session::instance().restore());
}

void UiSupport::setOnline(bool online, bool tell)
{
    g_connectivity->set(online, tell);
}

void UiSupport::startSync()
{
    Sync::instance().start();
}

void UiSupport::stopSync()
{
    Sync::instance().stop();
}

bool UiSupport::syncBusy() const
{
    return Sync::instance().busy();
}

void UiSupport::notify(const QString &message, const QString &actionText)
{
    // Back to zero for each message, so two taps on its action give 2, whatever came before.
    m_actionTaps = 0;
    Notifier::instance().notify(message, actionText, [this] { ++m_actionTaps; });
}

void UiSupport::setDark(bool dark)
{
    IlvaraTheme::instance().setForcedDark(dark);
}

void UiSupport::setShopType(const QString &id)
{
    Shop::instance().setById(id);
}

void UiSupport::setShopName(const QString &name)
{
    // Loaded first so that the other details of the profile are kept when it is saved.
    ShopProfile profile = ShopProfile::load();
    profile.name = name;
    profile.save();
}

void UiSupport::pinClock(const QString &isoLocal)
{
    // Text without an offset is read as local time: "2025-03-05T17:30:00" is half past five in the
    // computer's own zone.
    Clock::pin(QDateTime::fromString(isoLocal, Qt::ISODate));
}

void UiSupport::advanceClock(int minutes)
{
    Clock::advance(std::chrono::minutes(minutes));
}

void UiSupport::unpinClock()
{
    Clock::unpin();
}
