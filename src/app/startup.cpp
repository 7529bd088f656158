#include "startup.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include "app_config.h"
#include "app_icon.h"
#include "connectivity.h"
#include "data_lock.h"
#include "db.h"
#include "detached.h"
#include "i18n.h"
#include "prefs.h"
#include "session.h"
#include "shop_type.h"
#include "sqlite/sql_error.h"
#include "sync_wait.h"
#include "user_error.h"

namespace {

using Failure = Startup::Failure;

// Shows what stopped the start and where the file is; the file is not touched.
int showFailure(QGuiApplication &application, const Failure &failure)
{
    qCritical().noquote() << "Ilvara could not start:" << failure.what << failure.file;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties(Startup::failureProperties(failure));
    engine.load(QUrl(QStringLiteral("qrc:/Ilvara/app/StartupFailure.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    application.exec();
    return 1;
}

const QString kMainScreen = QStringLiteral("qrc:/Ilvara/app/Main.qml");

// Starts reading the types of the screens at `urls` on the engine's loader
// thread; a later load of the same address waits for them or finds them done.
std::vector<std::unique_ptr<QQmlComponent>> readTypesEarly(QQmlEngine &engine, const QStringList &urls)
{
    std::vector<std::unique_ptr<QQmlComponent>> components;
    for (const QString &url : urls)
        components.push_back(
            std::make_unique<QQmlComponent>(&engine, QUrl(url), QQmlComponent::Asynchronous));
    return components;
}

// Runs `work` once, after the window's first frame, or after a second if no
// frame comes (a window started minimised draws nothing).
void afterFirstFrame(QQuickWindow &window, const std::function<void()> &work)
{
    auto pending = std::make_shared<std::function<void()>>(work);
    const auto once = [pending] {
        if (*pending)
            std::exchange(*pending, nullptr)();
    };
    // Queued: the frame is on the screen before the work begins.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, once,
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(1000, &window, once);
}

// The preference file may be held for a moment by another program (a backup
// tool, a virus scanner): try a few times before giving up the start.
void openPreferences(const QString &path)
{
    constexpr int kAttempts = 10;
    for (int attempt = 1;; ++attempt) {
        try {
            Prefs::instance().open(path);
            return;
        } catch (const UserError &) {
            if (attempt == kAttempts)
                throw;
            QThread::msleep(300);
        }
    }
}

// Reads the list of the computer's fonts on a thread of its own, and waits
// for it when it goes. The first screen's controls need that list; on a
// computer with some hundreds of fonts, reading it takes about as long as the
// rest of the start, which this thread meanwhile gets on with.
class FontListReader
{
public:
    FontListReader()
        : m_thread(QThread::create([] { QFontDatabase::families(); }))
    {
        m_thread->start();
    }
    FontListReader(const FontListReader &) = delete;
    FontListReader &operator=(const FontListReader &) = delete;
    ~FontListReader() { m_thread->wait(); }

private:
    std::unique_ptr<QThread> m_thread;
};

} // namespace

namespace
{

// The text in English, Sinhala and Tamil, one line each (a line the same as
// the one before is said once): for what is shown before the language may be
// known.
QString inEveryLanguage(const QString &text)
{
    QStringList lines { text };
    for (Lang::Value lang : { Lang::si, Lang::ta }) {
        const QString line = I18n::lookup(text, lang);
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QVariantMap Startup::failureProperties(const Failure &failure)
{
    // Shown before the language may be known: the window's own sentences come
    // in all three languages, as the language chooser's title does.
    return { { QStringLiteral("what"), failure.what }, { QStringLiteral("file"), failure.file },
        { QStringLiteral("heading"), inEveryLanguage(QStringLiteral("Ilvara could not start.")) },
        { QStringLiteral("fileNote"),
            inEveryLanguage(QStringLiteral(
                "The file below has been left exactly as it was, so it can be copied or repaired.")) },
        { QStringLiteral("closeText"),
            inEveryLanguage(QStringLiteral("Close")).replace(QLatin1Char('\n'), QStringLiteral(" · ")) } };
}

void Startup::prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&I18n::instance(), &I18n::currentChanged, &engine, &QQmlEngine::retranslate);
    QObject::connect(&Shop::instance(), &Shop::currentChanged, &engine, &QQmlEngine::retranslate);
}

std::optional<Failure> Startup::load(const AppServices::Paths &paths)
{
    if (std::optional<Failure> failure = _loadSettings(paths))
        return failure;
    if (std::optional<Failure> failure = _loadAccount())
        return failure;
    return _loadDatabase();
}

std::optional<Failure> Startup::_loadSettings(const AppServices::Paths &paths)
{
    try {
        openPreferences(paths.preferences);
    } catch (...) {
        return Failure { userMessage(std::current_exception()), paths.preferences };
    }
    try {
        I18n::instance().load();
        Shop::instance().load();
        AppConfig::load();
    } catch (...) {
        return Failure { userMessage(std::current_exception()), QString() };
    }
    return std::nullopt;
}

std::optional<Failure> Startup::_loadAccount()
{
    try {
        syncWait(Session::instance().restore());
    } catch (...) {
        return Failure { userMessage(std::current_exception()), QString() };
    }
    return std::nullopt;
}

std::optional<Failure> Startup::_loadDatabase()
{
    try {
        if (!Db::hasSearchIndex()) {
            qCritical("The SQLite linked in has no FTS5 with the trigram tokenizer (3.34 or later).");
            return Failure { t("This copy of Ilvara cannot search the catalogue. Install it again."),
                QString() };
        }
        Db::instance().handle();
    } catch (const sql::Error &e) {
        return Failure { t(QStringLiteral("The database on this computer could not be opened: {}"),
                             { e.message() }),
            Db::instance().path() };
    } catch (...) {
        return Failure { userMessage(std::current_exception()), QString() };
    }
    return std::nullopt;
}

int Startup::run(QGuiApplication &application)
{
    const FontListReader fonts;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The toolkit's own texts and formats stay English (United States); the
    // till's texts are translated by its own table.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppServices services(AppServices::Paths::standard());
    application.installTranslator(I18n::instance().translator());
    QQmlApplicationEngine engine;
    prepareEngine(engine);
    // The window's types, with the toolkit's own, are read on the engine's
    // thread while this one opens the preference file.
    std::vector<std::unique_ptr<QQmlComponent>> firstTypes = readTypesEarly(engine, { kMainScreen });

    DataLock lock(services.paths().database);
    if (!lock.acquire()) {
        // Only to say it in the till's language; nothing is written.
        try {
            openPreferences(services.paths().preferences);
            I18n::instance().load();
        } catch (...) {
        }
        return showFailure(application, { DataLock::heldMessage(), QString() });
    }
    if (const std::optional<Failure> failure = _loadSettings(services.paths()))
        return showFailure(application, *failure);
    const bool needsSetup = !Shop::instance().isChosen();

    // The setup needs no sign-in, nor does a till known to be signed out; a
    // till known to be signed in shows the home screen with the account the
    // preference file holds. Each reads the keychain once its first screen is
    // drawn; only a till that does not know reads it first.
    const bool knownSignedOut = Session::knownSignedOut();
    const bool knownSignedIn = !needsSetup && Session::knownSignedIn();
    const bool accountLater = needsSetup || knownSignedOut || knownSignedIn;
    if (knownSignedIn)
        Session::instance().resumeSignedIn();
    // The first screen's types are read on the engine's own thread while this
    // one reads the saved sign-in and opens the database.
    for (std::unique_ptr<QQmlComponent> &types : readTypesEarly(engine,
             needsSetup ? QStringList { QStringLiteral("qrc:/Ilvara/features/setup/SetupPage.qml") }
                        : QStringList { QStringLiteral("qrc:/Ilvara/app/Gate.qml"),
                            knownSignedOut ? QStringLiteral("qrc:/Ilvara/features/login/LoginPage.qml")
                                           : QStringLiteral("qrc:/Ilvara/features/home/HomePage.qml") }))
        firstTypes.push_back(std::move(types));
    if (!accountLater) {
        if (const std::optional<Failure> failure = _loadAccount())
            return showFailure(application, *failure);
    }
    if (const std::optional<Failure> failure = _loadDatabase())
        return showFailure(application, *failure);
    engine.setInitialProperties({ { QStringLiteral("needsSetup"), needsSetup } });
    engine.load(QUrl(kMainScreen));
    auto *window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    // Once the window is up: its icon (Windows shows the program file's own
    // until then, the same picture), the network's report, the sign-in.
    afterFirstFrame(*window, [accountLater] {
        QGuiApplication::setWindowIcon(appIcon());
        Connectivity::instance().watch();
        if (accountLater)
            startDetached(Session::instance().restore(), t("Reading the saved sign-in"));
    });
    // Built hidden and shown once its first screen is in place.
    window->show();
    return application.exec();
}
