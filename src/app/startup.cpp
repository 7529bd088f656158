#include "startup.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThread>

#include "app_config.h"
#include "data_lock.h"
#include "db.h"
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
    try {
        openPreferences(paths.preferences);
    } catch (...) {
        return Failure { userMessage(std::current_exception()), paths.preferences };
    }
    try {
        I18n::instance().load();
        Shop::instance().load();
        AppConfig::load();
        syncWait(Session::instance().restore());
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
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The toolkit's own texts and formats stay English (United States); the
    // till's texts are translated by its own table.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppServices services(AppServices::Paths::standard());
    application.installTranslator(I18n::instance().translator());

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
    if (const std::optional<Failure> failure = load(services.paths()))
        return showFailure(application, *failure);

    const bool needsSetup = !Shop::instance().isChosen();

    QQmlApplicationEngine engine;
    prepareEngine(engine);
    engine.setInitialProperties({{QStringLiteral("needsSetup"), needsSetup}});
    engine.load(QUrl(QStringLiteral("qrc:/Ilvara/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    // Built hidden and shown once its first screen is in place.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        window->show();
    return application.exec();
}
