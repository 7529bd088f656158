#include "ui_support.h"

#include <QFile>

#include <QDeadlineTimer>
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
#include <QThread>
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
#include "platform/installed_printers.h"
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

#include <cups/cups.h>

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
    // Holding a label again re-holds that same bill, as the sell screen does.
    HeldOrderRepo::instance().hold(label, QStringLiteral("Owner"), cart, totalCents, label);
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
    m_printer.mode = LoopbackPrinter::Mode::ready;
    m_printer.jobs.clear();
    PrinterConfig config;
    config.kind = PrinterKind::network;
    config.ip = QStringLiteral("127.0.0.1");
    config.port = m_printer.port();
    config.save();
}

void UiSupport::setPrinterMode(const QString &mode)
{
    static const std::map<QString, LoopbackPrinter::Mode> modes {
        { QStringLiteral("ready"), LoopbackPrinter::Mode::ready },
        { QStringLiteral("paperOut"), LoopbackPrinter::Mode::paperOut },
        { QStringLiteral("coverOpen"), LoopbackPrinter::Mode::coverOpen },
        { QStringLiteral("silent"), LoopbackPrinter::Mode::silent },
    };
    m_printer.mode = modes.at(mode);
}

bool UiSupport::lastJobContains(const QString &text) const
{
    return !m_printer.jobs.isEmpty() && m_printer.jobs.last().contains(text.toLatin1());
}

void UiSupport::setDrawer(bool opens)
{
    PrinterConfig config = PrinterConfig::load();
    config.drawer = opens;
    config.save();
}

bool UiSupport::jobIsDrawerPulse(int index) const
{
    return index >= 0 && index < m_printer.jobs.size()
        && m_printer.jobs[index] == ThermalPrinter::drawerPulse();
}

QString UiSupport::lastJobBarcode() const
{
    if (m_printer.jobs.isEmpty())
        return {};
    const QString path = m_home.filePath(QStringLiteral("roll.png"));
    const int dots = PrinterConfig::load().paperMm == 58 ? 384 : 576;
    if (!renderEscpos(m_printer.jobs.last(), dots).save(path))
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
    return m_printer.jobs.isEmpty() ? 0 : int(m_printer.jobs.last().count(text.toLatin1()));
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
    if (m_printer.jobs.isEmpty())
        return pictures;
    static const QRegularExpression raster(
        QStringLiteral("^GS v 0 (\\d+)x(\\d+) black=(\\d+)"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match : raster.globalMatch(escposMnemonics(m_printer.jobs.last()))) {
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

void UiSupport::clearCanned()
{
    cannedServer().clearQueue();
}

void UiSupport::clearCatalogue()
{
    sql::Connection &db = Db::instance().handle();
    db.execute(QStringLiteral("DELETE FROM products"));
    db.execute(QStringLiteral("DELETE FROM categories"));
}

QStringList UiSupport::cannedRequests() const
{
    QStringList requests;
    for (const QByteArray &request : cannedServer().requests())
        requests << QString::fromUtf8(request);
    return requests;
}

// Customers

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

#include "services/sms.h"

namespace
{

QVariantList rowsOf(const std::vector<sql::Row> &rows, const QStringList &columns)
{
    QVariantList list;
    for (const sql::Row &row : rows) {
        QVariantMap map;
        for (const QString &column : columns)
            map.insert(column, row.value(column));
        list << map;
    }
    return list;
}

} // namespace

void UiSupport::clearCustomers()
{
    Db::instance().handle().execute(QStringLiteral("DELETE FROM customers"));
    Db::instance().handle().execute(QStringLiteral("DELETE FROM sms_log"));
}

void UiSupport::putDebtors(int count)
{
    std::vector<Customer> customers;
    for (int i = 0; i < count; ++i) {
        Customer customer;
        customer.id = 70000 + i;
        customer.name = QStringLiteral("Debtor %1").arg(i);
        customer.phone = QStringLiteral("077%1").arg(i, 7, 10, QLatin1Char('0'));
        customer.dueCents = 1000 + i;
        customers.push_back(customer);
    }
    CustomerRepo::instance().replaceAll(customers);
}

void UiSupport::addMessage(const QString &phone, const QString &body, const QString &channel,
    const QString &status, const QString &createdAt)
{
    Db::instance().handle().execute(
        QStringLiteral(
            "INSERT INTO sms_log (phone, body, channel, status, created_at) VALUES (?, ?, ?, ?, ?)"),
        { phone, body, channel, status, createdAt });
}

QVariantList UiSupport::messageLog()
{
    return rowsOf(Sms::instance().log(),
        { QStringLiteral("phone"), QStringLiteral("body"), QStringLiteral("channel"),
            QStringLiteral("status"), QStringLiteral("error"), QStringLiteral("ref") });
}

QVariantList UiSupport::serverMessages(bool refusing)
{
    const QDir data(refusing ? m_refusingData.path() : m_serverData.path());
    auto server = sql::Connection::open(data.filePath(QStringLiteral("demo-server.db")), false);
    return rowsOf(
        server->query(QStringLiteral("SELECT phone, message, ref, status FROM sms_messages ORDER BY id")),
        { QStringLiteral("phone"), QStringLiteral("message"), QStringLiteral("ref"),
            QStringLiteral("status") });
}

void UiSupport::useRefusingGateway()
{
    if (m_refusingServer.state() == QProcess::NotRunning) {
#ifdef Q_OS_LINUX
        // Ends with the tests, even when they end without cleaning up.
        m_refusingServer.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        m_refusingServer.start(QStringLiteral(DEMO_SERVER),
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_refusingData.path(),
                QStringLiteral("--sms-refuse"), QStringLiteral("--owner-email"), ownerEmail(),
                QStringLiteral("--owner-password"), ownerPassword(), QStringLiteral("--pin"), pin() });
        if (!m_refusingServer.waitForStarted(10000))
            qFatal("The refusing demo server did not start: %s", qPrintable(m_refusingServer.errorString()));
        while (!m_refusingServer.canReadLine() && m_refusingServer.waitForReadyRead(15000)) { }
        const QString line = QString::fromUtf8(m_refusingServer.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("LISTENING ")))
            qFatal("Unexpected first line from the refusing demo server: %s", qPrintable(line));
        m_refusingAddress = line.mid(10);
    }
    AppConfig::setServer(m_refusingAddress);
    syncWait(Session::instance().login(ownerEmail(), ownerPassword()));
}

void UiSupport::stopRefusingGateway()
{
    if (m_refusingServer.state() == QProcess::NotRunning)
        return;
    m_refusingServer.terminate();
    if (!m_refusingServer.waitForFinished(5000))
        m_refusingServer.kill();
}

void UiSupport::recordCallsAndMessages()
{
    recordOpenings();
    for (const char *scheme : { "sms", "tel" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "recordCallOrMessage");
    m_logRowsAtOpenings.clear();
}

void UiSupport::recordCallOrMessage(const QUrl &url)
{
    m_openedUrls << url.toString();
    m_logRowsAtOpenings << qlonglong(Sms::instance().log().size());
}

void UiSupport::setSmsChannel(const QString &stored)
{
    Prefs::instance().setString(QStringLiteral("sms_channel"), stored);
}

bool UiSupport::syncBusy() const
{
    return Sync::instance().busy();
}

// Settings

#include "features/pos/receipt_actions.h"
#include "local_time.h"
#include "services/sms.h"

void UiSupport::setCatalogueFetched(int minutesAgo)
{
    if (minutesAgo < 0) {
        Db::instance().handle().execute(QStringLiteral("DELETE FROM kv WHERE k = 'catalogue_synced_at'"));
        return;
    }
    Db::instance().put(
        QStringLiteral("catalogue_synced_at"), LocalTime::toIso(Clock::now().addSecs(-60LL * minutesAgo)));
}

void UiSupport::signIn()
{
    syncWait(Session::instance().login(ownerEmail(), ownerPassword()));
}

QStringList UiSupport::serverMessageLines()
{
    auto server = sql::Connection::open(m_serverData.filePath(QStringLiteral("demo-server.db")), false);
    QStringList messages;
    for (const sql::Row &row :
        server->query(QStringLiteral("SELECT phone, message FROM sms_messages ORDER BY id")))
        messages << row.value(QStringLiteral("phone")).toString() + QStringLiteral(": ")
                + row.value(QStringLiteral("message")).toString();
    return messages;
}

int UiSupport::smsLogCount()
{
    return Db::instance().handle().scalar(QStringLiteral("SELECT COUNT(*) FROM sms_log")).toInt();
}

QString UiSupport::smsSignature()
{
    return Sms::instance().signature();
}

QString UiSupport::printLastSale()
{
    const std::vector<Sale> sales = SalesRepo::instance().recent(1);
    if (sales.empty())
        return QStringLiteral("No sale is stored.");
    const PrintResult result = syncWait(printSaleReceipt(sales.front()));
    return result.outcome == PrintOutcome::NotPrinted ? result.reason : QString();
}

// Printer settings

namespace
{

// cupsd with its configuration, spool and socket in a folder of its own, as
// the installed-printer tests run it. The socket's path must stay short.
struct TestCups {
    QTemporaryDir dir { QStringLiteral("/tmp/ilvara-ui-cups-XXXXXX") };
    QProcess daemon;
    QString socket;
};

TestCups *g_cups = nullptr;

void stopCups()
{
    if (!g_cups)
        return;
    cupsSetServer(nullptr);
    g_cups->daemon.terminate();
    if (!g_cups->daemon.waitForFinished(15000)) {
        g_cups->daemon.kill();
        g_cups->daemon.waitForFinished(5000);
    }
    delete g_cups;
    g_cups = nullptr;
}

void writeCupsFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("Could not write %s", qPrintable(path));
}

void lpadmin(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/sbin/lpadmin"),
        QStringList { QStringLiteral("-h"), g_cups->socket } + arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("lpadmin %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
            process.readAll().constData());
}

} // namespace

void UiSupport::startCups()
{
    if (!g_cups) {
        g_cups = new TestCups;
        qAddPostRoutine(stopCups);
        const QString root = g_cups->dir.path();
        // The backends run as the "lp" user and read the spooled jobs from here.
        QFile::setPermissions(root,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        for (const char *sub : { "spool", "tmp", "cache", "state", "log" })
            QDir(root).mkpath(QString::fromLatin1(sub));
        g_cups->socket = g_cups->dir.filePath(QStringLiteral("cups.sock"));
        writeCupsFile(g_cups->dir.filePath(QStringLiteral("cupsd.conf")),
            QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                .arg(g_cups->socket));
        writeCupsFile(g_cups->dir.filePath(QStringLiteral("cups-files.conf")),
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                           "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                           "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                .arg(root));
        g_cups->daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        g_cups->daemon.start(QStringLiteral("/usr/sbin/cupsd"),
            { QStringLiteral("-f"), QStringLiteral("-c"), g_cups->dir.filePath(QStringLiteral("cupsd.conf")),
                QStringLiteral("-s"), g_cups->dir.filePath(QStringLiteral("cups-files.conf")) });
        QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(g_cups->socket) && !deadline.hasExpired()
            && g_cups->daemon.state() != QProcess::NotRunning)
            QThread::msleep(50);
        if (!QFileInfo::exists(g_cups->socket))
            qFatal("cupsd did not start.");
        // The till asks the default server: this one, from now on.
        cupsSetServer(g_cups->socket.toLocal8Bit().constData());
    }
    QStringList queues;
    for (const QString &name : InstalledPrinters::instance().installed()) {
        // "queue/instance" names an instance of a queue: the queue goes.
        const QString queue = name.section(QLatin1Char('/'), 0, 0);
        if (!queues.contains(queue))
            queues << queue;
    }
    for (const QString &queue : queues)
        lpadmin({ QStringLiteral("-x"), queue });
}

void UiSupport::addInstalledPrinter(const QString &name, bool isDefault)
{
    lpadmin({ QStringLiteral("-p"), name, QStringLiteral("-v"),
        QStringLiteral("socket://127.0.0.1:%1").arg(m_printer.port()), QStringLiteral("-E") });
    if (isDefault)
        lpadmin({ QStringLiteral("-d"), name });
}

QVariantMap UiSupport::storedPrinter() const
{
    const Prefs &prefs = Prefs::instance();
    QVariantMap stored;
    for (const char *key : { "kind", "name", "mac", "ip" }) {
        if (const std::optional<QString> value
            = prefs.getString(QStringLiteral("printer_") + QLatin1String(key)))
            stored.insert(QLatin1String(key), *value);
    }
    stored.insert(QStringLiteral("port"), qlonglong(prefs.intOr(QStringLiteral("printer_port"), -1)));
    stored.insert(QStringLiteral("paper"), qlonglong(prefs.intOr(QStringLiteral("printer_paper"), -1)));
    stored.insert(QStringLiteral("copies"), qlonglong(prefs.intOr(QStringLiteral("printer_copies"), -1)));
    stored.insert(QStringLiteral("drawer"), prefs.boolOr(QStringLiteral("printer_drawer"), false));
    stored.insert(
        QStringLiteral("localScripts"), prefs.boolOr(QStringLiteral("printer_local_scripts"), false));
    return stored;
}

void UiSupport::storeBluetoothPrinter(const QString &name, const QString &mac)
{
    PrinterConfig config = PrinterConfig::load();
    config.kind = PrinterKind::bluetooth;
    config.name = name;
    config.mac = mac;
    config.save();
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
