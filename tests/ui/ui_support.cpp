#include "ui_support.h"

#include <QFile>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>

#include "../e2e/canned_http_server.h"
#include "app/ilvara_theme.h"
#include "app/startup.h"
#include "app_config.h"
#include "cart.h"
#include "clock.h"
#include "connectivity.h"
#include "db.h"
#include "desktop_platform.h"
#include "escpos_mnemonics.h"
#include "escpos_renderer.h"
#include "features/cem/customer_picker_model.h"
#include "held_orders.h"
#include "i18n.h"
#include "network/api.h"
#include "notifier.h"
#include "prefs.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/document_repo.h"
#include "repo/sales_repo.h"
#include "secure_store.h"
#include "services/backup.h"
#include "services/doc_store.h"
#include "services/printer_config.h"
#include "services/receipt.h"
#include "services/thermal_printer.h"
#include "session.h"
#include "shop_type.h"
#include "sqlite/connection.h"
#include "sync.h"
#include "sync_wait.h"

namespace {

class TestConnectivity : public Connectivity {
public:
    bool online() const override { return m_online; }
    void set(bool value, bool tell)
    {
        m_online = value;
        if (tell)
            emit changed(value);
    }

private:
    bool m_online = true;
};

TestConnectivity *g_connectivity = nullptr;

QVariantMap customerMap(const Customer &customer)
{
    return { { QStringLiteral("id"), qlonglong(customer.id) }, { QStringLiteral("name"), customer.name },
        { QStringLiteral("phone"),
            customer.phone ? QVariant(*customer.phone) : QVariant::fromValue(nullptr) },
        { QStringLiteral("creditCents"), qlonglong(customer.creditCents) },
        { QStringLiteral("dueCents"), qlonglong(customer.dueCents) } };
}

QMutex g_warningsLock;
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

// Keeps every warning that comes from QML, for the smoke test.
void recordQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString file = QString::fromUtf8(context.file ? context.file : "");
    const bool fromQml = file.endsWith(QLatin1String(".qml")) || message.contains(QLatin1String(".qml:"))
        || QLatin1String(context.category ? context.category : "").startsWith(QLatin1String("qt.qml"));
    if (type >= QtWarningMsg && fromQml) {
        QMutexLocker lock(&g_warningsLock);
        g_warnings << message;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

UiSupport &UiSupport::instance()
{
    static UiSupport *support = new UiSupport;
    return *support;
}

void UiSupport::prepareApplication()
{
    g_previousHandler = qInstallMessageHandler(recordQmlWarnings);
    QStandardPaths::setTestModeEnabled(true);
    registerDesktopPlatform();
    m_services = std::make_unique<AppServices>(AppServices::Paths {
        m_home.filePath(QStringLiteral("prefs.json")), m_home.filePath(QStringLiteral("ilvara.db")) });
    Prefs::instance().open(m_services->paths().preferences);
    auto connectivity = std::make_unique<TestConnectivity>();
    g_connectivity = connectivity.get();
    Connectivity::setInstance(std::move(connectivity));

    QQuickStyle::setStyle(QStringLiteral("Material"));
    qApp->installTranslator(I18n::instance().translator());
    _startServer();
    reset();
}

void UiSupport::prepareEngine(QQmlEngine &engine)
{
    Startup::prepareEngine(engine);
    static const bool registered = [this] {
        // It owns the services of every engine to come: no engine may delete it.
        QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance("IlvaraTest", 1, 0, "TestSupport", this);
        return true;
    }();
    Q_UNUSED(registered);
}

void UiSupport::shutdown()
{
    Sync::instance().stop();
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
}

void UiSupport::_startServer(int port)
{
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral(DEMO_SERVER),
        { QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), m_serverData.path(),
            QStringLiteral("--owner-email"), ownerEmail(), QStringLiteral("--owner-password"),
            ownerPassword(), QStringLiteral("--pin"), pin() });
    if (!m_server.waitForStarted(10000))
        qFatal("The demo server did not start: %s", qPrintable(m_server.errorString()));
    while (!m_server.canReadLine() && m_server.waitForReadyRead(15000)) {
    }
    const QString line = QString::fromUtf8(m_server.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("LISTENING ")))
        qFatal("Unexpected first line from the demo server: %s", qPrintable(line));
    m_address = line.mid(10);
}

QStringList UiSupport::qmlWarnings() const
{
    QMutexLocker lock(&g_warningsLock);
    return g_warnings;
}

void UiSupport::reset()
{
    signOut();
    Sync::instance().stop();
    Notifier::instance().dismiss();
    clearOutbox();
    g_connectivity->set(true, false);
    Prefs::instance().clear();
    I18n::instance().load();
    Shop::instance().load();
    AppConfig::load();
    AppConfig::setServer(m_address);
    syncWait(Session::instance().restore());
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

void UiSupport::addStuckRecords(int count)
{
    for (int i = 0; i < count; ++i)
        Db::instance().handle().execute(
            QStringLiteral("INSERT INTO outbox (kind, ref, payload, created_at, tries, last_error)"
                           " VALUES ('customer', NULL, '{}', '2024-01-01T10:00:00.000', ?, 'Refused')"),
            {Sync::kMaxTries});
    Sync::instance().refreshPending();
}

void UiSupport::addWaitingRecords(int count)
{
    for (int i = 0; i < count; ++i)
        Db::instance().handle().execute(
            QStringLiteral("INSERT INTO outbox (kind, ref, payload, created_at) VALUES ('customer', NULL, "
                           "'{\"name\": \"Nimal\"}', '2024-01-01T10:00:00.000')"));
    Sync::instance().refreshPending();
}

void UiSupport::notify(const QString &message, const QString &actionText)
{
    m_actionTaps = 0;
    Notifier::instance().notify(message, actionText, [this] { ++m_actionTaps; });
}

void UiSupport::clearOutbox()
{
    Db::instance().handle().execute(QStringLiteral("DELETE FROM outbox"));
    Sync::instance().refreshPending();
}

void UiSupport::startSync()
{
    Sync::instance().start();
}

void UiSupport::stopSync()
{
    Sync::instance().stop();
}

void UiSupport::setDark(bool dark)
{
    IlvaraTheme::instance().setForcedDark(dark);
}

void UiSupport::fetchCatalogue()
{
    // A real token: the one setFeatures stores is not the server's.
    syncWait(Session::instance().login(ownerEmail(), ownerPassword()));
    syncWait(Sync::instance().pullCatalogue());
}

void UiSupport::setShopType(const QString &id)
{
    Shop::instance().setById(id);
}

void UiSupport::putProduct(const QString &json)
{
    CatalogRepo::instance().replaceProducts(
        { Product::fromJson(nlohmann::ordered_json::parse(json.toStdString())) });
}

void UiSupport::pinClock(const QString &isoLocal)
{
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

void UiSupport::holdBill(const QString &label, int minutesAgo, qint64 totalCents, bool toKitchen)
{
    const QDateTime now = Clock::now();
    Clock::pin(now.addSecs(-60LL * minutesAgo));
    const nlohmann::ordered_json cart
        = { { "items",
                { { { "product_id", 101 }, { "variant_id", nullptr }, { "name", "Samba Rice 5 kg" },
                    { "qty", 1.0 }, { "price", totalCents }, { "discount", 0 }, { "tax_rate", 0.0 } } } },
              { "table", label.toStdString() } };
    HeldOrderRepo::instance().hold(label, QStringLiteral("Owner"), cart, totalCents);
    if (toKitchen)
        HeldOrderRepo::instance().markSentToKitchen(label);
    Clock::pin(now);
}

QStringList UiSupport::heldLabels()
{
    QStringList labels;
    for (const HeldOrder &order : HeldOrderRepo::instance().all())
        labels << order.label;
    return labels;
}

void UiSupport::clearHeld()
{
    breakHeldBills(false);
    Db::instance().handle().execute(QStringLiteral("DELETE FROM held_orders"));
}

void UiSupport::breakHeldBills(bool broken)
{
    sql::Connection &db = Db::instance().handle();
    const bool away
        = db.queryOne(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'held_orders_away'"))
              .has_value();
    if (broken && !away)
        db.execute(QStringLiteral("ALTER TABLE held_orders RENAME TO held_orders_away"));
    else if (!broken && away)
        db.execute(QStringLiteral("ALTER TABLE held_orders_away RENAME TO held_orders"));
}

QStringList UiSupport::cartLines(QObject *cart)
{
    QStringList lines;
    if (auto *bill = qobject_cast<Cart *>(cart)) {
        for (const SaleItem &item : bill->items())
            lines << QStringLiteral("%1 × %2 @ %3")
                         .arg(item.name, QString::number(item.qty, 'g', QLocale::FloatingPointShortest))
                         .arg(item.priceCents);
    }
    return lines;
}

void UiSupport::attachCustomer(QObject *cart, const QString &name, const QString &phone)
{
    Customer customer;
    customer.id = 7;
    customer.name = name;
    if (!phone.isEmpty())
        customer.phone = phone;
    if (auto *bill = qobject_cast<Cart *>(cart))
        bill->setCustomer(customer);
}

QVariantMap UiSupport::lastSale()
{
    const std::vector<Sale> sales = SalesRepo::instance().recent(1);
    if (sales.empty())
        return {};
    const Sale &sale = sales.front();
    QStringList discounts;
    for (const SaleItem &item : sale.items)
        discounts << QString::number(item.discountCents);
    return { { QStringLiteral("total"), qlonglong(sale.totalCents) },
        { QStringLiteral("paid"), qlonglong(sale.paidCents) },
        { QStringLiteral("change"), qlonglong(sale.changeCents) }, { QStringLiteral("method"), sale.method },
        { QStringLiteral("discount"), qlonglong(sale.discountCents) },
        { QStringLiteral("lineDiscounts"), discounts },
        { QStringLiteral("customer"), sale.customerName.value_or(QString()) },
        { QStringLiteral("reference"), sale.reference() }, { QStringLiteral("uuid"), sale.offlineUuid } };
}

void UiSupport::startPrinter()
{
    if (!m_printer.isListening()) {
        m_printer.listen(QHostAddress::LocalHost, 0);
        connect(&m_printer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_printer.nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket,
                    [socket, received] { received->append(socket->readAll()); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket, received] {
                    received->append(socket->readAll());
                    m_jobs.append(*received);
                    socket->deleteLater();
                });
            }
        });
    }
    m_jobs.clear();
    PrinterConfig config;
    config.kind = PrinterKind::network;
    config.ip = QStringLiteral("127.0.0.1");
    config.port = m_printer.serverPort();
    config.save();
}

bool UiSupport::lastJobContains(const QString &text) const
{
    return !m_jobs.isEmpty() && m_jobs.last().contains(text.toLatin1());
}

void UiSupport::setDrawer(bool opens)
{
    PrinterConfig config = PrinterConfig::load();
    config.drawer = opens;
    config.save();
}

bool UiSupport::jobIsDrawerPulse(int index) const
{
    return index >= 0 && index < m_jobs.size() && m_jobs[index] == ThermalPrinter::drawerPulse();
}

QString UiSupport::lastJobBarcode() const
{
    if (m_jobs.isEmpty())
        return {};
    const QString path = m_home.filePath(QStringLiteral("roll.png"));
    const int dots = PrinterConfig::load().paperMm == 58 ? 384 : 576;
    if (!renderEscpos(m_jobs.last(), dots).save(path))
        return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), path });
    if (!zbar.waitForFinished(30000))
        return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

void UiSupport::putCustomer(const QString &json)
{
    CustomerRepo::instance().replaceAll(
        { Customer::fromJson(nlohmann::ordered_json::parse(json.toStdString())) });
}

QVariantList UiSupport::localCustomers(const QString &query)
{
    QVariantList list;
    for (const Customer &customer : CustomerRepo::instance().search(query))
        list << customerMap(customer);
    return list;
}

QVariantList UiSupport::serverCustomers()
{
    const nlohmann::ordered_json answer = syncWait(Api::instance().get(QStringLiteral("/pos/customers")));
    QVariantList list;
    for (const nlohmann::ordered_json &customer : answer.at("customers"))
        list << customerMap(Customer::fromJson(customer));
    return list;
}

QVariantMap UiSupport::chosenCustomer(QObject *picker)
{
    auto *model = qobject_cast<CustomerPickerModel *>(picker);
    if (!model || !model->chosen())
        return {};
    return customerMap(*model->chosen());
}

QVariantList UiSupport::outboxRows()
{
    QVariantList rows;
    for (const sql::Row &row :
        Db::instance().handle().select(QStringLiteral("outbox"), { .orderBy = QStringLiteral("id") }))
        rows << QVariantMap { { QStringLiteral("kind"), row.value(QStringLiteral("kind")) },
            { QStringLiteral("payload"), row.value(QStringLiteral("payload")) } };
    return rows;
}

void UiSupport::stopServer()
{
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

void UiSupport::startServer()
{
    if (m_server.state() == QProcess::NotRunning)
        _startServer(QUrl(m_address).port());
}

int UiSupport::serverSaleCount(const QStringList &offlineUuids)
{
    auto server = sql::Connection::open(m_serverData.filePath(QStringLiteral("demo-server.db")), false);
    if (offlineUuids.isEmpty())
        return server->scalar(QStringLiteral("SELECT COUNT(*) FROM sales")).toInt();
    int count = 0;
    for (const QString &uuid : offlineUuids)
        count += server->scalar(QStringLiteral("SELECT COUNT(*) FROM sales WHERE offline_uuid = ?"), { uuid })
                     .toInt();
    return count;
}

// Sales history and the files

namespace
{

Sale historySale(
    const QDateTime &madeAt, const QString &customer, const QString &phone, const QString &method)
{
    Sale sale;
    sale.offlineUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!customer.isEmpty())
        sale.customerName = customer;
    if (!phone.isEmpty())
        sale.customerPhone = phone;
    SaleItem item;
    item.name = QStringLiteral("Plain Tea");
    item.qty = 2;
    item.priceCents = 150;
    sale.items = { item };
    sale.subtotalCents = sale.totalCents = item.lineCents();
    sale.paidCents = method == QLatin1String("credit") ? 0 : sale.totalCents;
    sale.method = method;
    sale.createdAt = madeAt;
    return sale;
}

// Made on first use, once the application runs; lives as long as the process.
CannedHttpServer &cannedServer()
{
    static CannedHttpServer *server = new CannedHttpServer;
    return *server;
}

} // namespace

QString UiSupport::storeSale(
    const QString &isoLocal, const QString &customer, const QString &phone, const QString &method)
{
    return SalesRepo::instance()
        .save(historySale(QDateTime::fromString(isoLocal, Qt::ISODate), customer, phone, method))
        .reference();
}

QStringList UiSupport::storeSales(int count)
{
    // Each sale its own transaction, as the till stores them, without waiting for the disk each time.
    sql::Connection &db = Db::instance().handle();
    db.executeScript(QStringLiteral("PRAGMA synchronous = OFF;"));
    const QDateTime first(QDate(2024, 3, 5), QTime(9, 5));
    QStringList references;
    for (int i = 0; i < count; ++i)
        references << SalesRepo::instance()
                          .save(historySale(
                              first.addSecs(60LL * i), QString(), QString(), QStringLiteral("cash")))
                          .reference();
    db.executeScript(QStringLiteral("PRAGMA synchronous = FULL;"));
    Sync::instance().refreshPending();
    return references;
}

void UiSupport::clearSales()
{
    Db::instance().handle().execute(QStringLiteral("DELETE FROM sales"));
    clearOutbox();
}

// Business

void UiSupport::setCopies(int copies)
{
    PrinterConfig config = PrinterConfig::load();
    config.copies = copies;
    config.save();
}

int UiSupport::lastJobCount(const QString &text) const
{
    return m_jobs.isEmpty() ? 0 : int(m_jobs.last().count(text.toLatin1()));
}

void UiSupport::setShopName(const QString &name)
{
    ShopProfile profile = ShopProfile::load();
    profile.name = name;
    profile.save();
}

void UiSupport::setScriptsAsPictures(bool on)
{
    PrinterConfig config = PrinterConfig::load();
    config.localScripts = on;
    config.save();
}

QVariantList UiSupport::lastJobPictures() const
{
    QVariantList pictures;
    if (m_jobs.isEmpty())
        return pictures;
    static const QRegularExpression raster(
        QStringLiteral("^GS v 0 (\\d+)x(\\d+) black=(\\d+)"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : raster.globalMatch(escposMnemonics(m_jobs.last()))) {
        pictures << QVariantMap { { QStringLiteral("width"), match.captured(1).toInt() },
            { QStringLiteral("height"), match.captured(2).toInt() },
            { QStringLiteral("black"), match.captured(3).toInt() } };
    }
    return pictures;
}

void UiSupport::breakDocumentFolder(bool broken)
{
    if (!broken) {
        DocStore::instance().setAppFolder(QString());
        return;
    }
    const QString file = m_home.filePath(QStringLiteral("not-a-folder"));
    QFile plain(file);
    if (plain.open(QIODevice::WriteOnly))
        plain.write("x");
    DocStore::instance().setAppFolder(file);
}

// Files and the full system

void UiSupport::clearFiles()
{
    const QString folder = m_home.filePath(QStringLiteral("Documents/Ilvara"));
    QDir(folder).removeRecursively();
    DocStore::instance().setAppFolder(folder);
    breakDocuments(false);
    Db::instance().handle().execute(QStringLiteral("DELETE FROM documents"));
}

QString UiSupport::addDocument(const QString &kind, const QString &title, qint64 bytes, int daysAgo)
{
    const QString path
        = QDir(DocStore::instance().subFolder(DocStore::folderFor(kind))).filePath(DocStore::_safe(title));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytes, 'x')) != bytes)
        qFatal("Could not write %s", qPrintable(path));
    SavedDocument document;
    document.kind = kind;
    document.title = title;
    document.path = path;
    document.bytes = bytes;
    document.createdAt = Clock::now().addDays(-daysAgo);
    DocumentRepo::instance().record(document);
    return path;
}

QStringList UiSupport::documentTitles()
{
    QStringList titles;
    for (const SavedDocument &document : DocumentRepo::instance().all(std::nullopt, std::nullopt))
        titles << document.title;
    return titles;
}

bool UiSupport::fileExists(const QString &path) const
{
    return QFileInfo::exists(path);
}

void UiSupport::removeFile(const QString &path)
{
    QFile::remove(path);
}

void UiSupport::breakDocuments(bool broken)
{
    sql::Connection &db = Db::instance().handle();
    const bool away
        = db.queryOne(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'documents_away'"))
              .has_value();
    if (broken && !away)
        db.execute(QStringLiteral("ALTER TABLE documents RENAME TO documents_away"));
    else if (!broken && away)
        db.execute(QStringLiteral("ALTER TABLE documents_away RENAME TO documents"));
}

void UiSupport::recordOpenings()
{
    for (const char *scheme : { "http", "https", "file" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "recordOpening");
    m_openedUrls.clear();
}

QString UiSupport::serveCanned(int status, const QString &body)
{
    cannedServer().queue(status, body.toUtf8());
    return cannedServer().address();
}

QStringList UiSupport::cannedRequests() const
{
    QStringList requests;
    for (const QByteArray &request : cannedServer().requests())
        requests << QString::fromUtf8(request);
    return requests;
}

// Backup

void UiSupport::setBackupPassphrase(const QString &passphrase)
{
    syncWait(Backup::instance().setPassphrase(passphrase));
}

QString UiSupport::backupPassphrase()
{
    return syncWait(Backup::instance().passphrase()).value_or(QString());
}

QString UiSupport::makeBackup(const QString &passphrase)
{
    Backup &backup = Backup::instance();
    const QString stored = backupPassphrase();
    // No copy leaves the computer: the server is an address nobody answers on.
    const QString server = AppConfig::server();
    AppConfig::setServer(QStringLiteral("http://127.0.0.1:1"));
    setBackupPassphrase(passphrase);
    syncWait(backup.run());
    setBackupPassphrase(stored);
    AppConfig::setServer(server);
    const QList<QFileInfo> files = syncWait(backup.localBackups());
    if (files.isEmpty())
        qFatal("The backup made no archive");
    return files.first().absoluteFilePath();
}

QStringList UiSupport::addArchiveFiles(int count, qint64 bytes)
{
    const QDir folder(DocStore::instance().subFolder(QStringLiteral("Backups")));
    const QDateTime first(QDate(2026, 3, 1), QTime(9, 30));
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("ilvara-backup-") + Backup::_stamp(first.addDays(i))
            + (i % 2 ? QStringLiteral(".ivb") : QStringLiteral(".zip"));
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(bytes, 'x')) != bytes)
            qFatal("Could not write %s", qPrintable(file.fileName()));
        names << name;
    }
    return names;
}

void UiSupport::setLastBackup(const QString &isoLocal, const QString &outcome)
{
    Prefs &prefs = Prefs::instance();
    if (isoLocal.isEmpty())
        prefs.remove(QStringLiteral("backup_last_run"));
    else
        prefs.setString(QStringLiteral("backup_last_run"), isoLocal);
    if (outcome.isEmpty())
        prefs.remove(QStringLiteral("backup_last_ok"));
    else
        prefs.setString(QStringLiteral("backup_last_ok"), outcome);
}

void UiSupport::setAutomaticBackup(bool on, int hours)
{
    Backup::instance().setAuto(on);
    Backup::instance().setIntervalHours(hours);
}
