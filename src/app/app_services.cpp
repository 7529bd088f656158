#include "app_services.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include "db.h"
#include "held_orders.h"
#include "i18n.h"
#include "ilvara_theme.h"
#include "network/api.h"
#include "notifier.h"
#include "prefs.h"
#include "print_journal.h"
#include "repo/catalog_repo.h"
#include "repo/customer_repo.h"
#include "repo/document_repo.h"
#include "repo/sales_repo.h"
#include "secure_store.h"
#include "services/backup.h"
#include "services/doc_store.h"
#include "services/docs.h"
#include "services/drive_backup.h"
#include "services/exports.h"
#include "services/sms.h"
#include "services/thermal_printer.h"
#include "session.h"
#include "shop_type.h"
#include "sync.h"

AppServices::Paths AppServices::Paths::standard()
{
    return { Prefs::defaultPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/databases/ilvara.db") };
}

// The QML singletons among them have private constructors (QML would
// otherwise make copies of its own), hence `new` here.
AppServices::AppServices(Paths paths)
    : m_paths(std::move(paths))
    , m_notifier(new Notifier)
    , m_prefs(std::make_unique<Prefs>())
    , m_i18n(new I18n)
    , m_shop(new Shop)
    , m_secureStore(std::make_unique<SecureStore>())
    , m_db(std::make_unique<Db>())
    , m_api(std::make_unique<Api>())
    , m_session(new Session)
    , m_sales(std::make_unique<SalesRepo>())
    , m_catalogue(std::make_unique<CatalogRepo>())
    , m_customers(std::make_unique<CustomerRepo>())
    , m_documents(std::make_unique<DocumentRepo>())
    , m_heldOrders(std::make_unique<HeldOrderRepo>())
    , m_printJournal(std::make_unique<PrintJournal>())
    , m_sync(new Sync)
    , m_printer(std::make_unique<ThermalPrinter>())
    , m_docStore(std::make_unique<DocStore>())
    , m_docs(std::make_unique<Docs>())
    , m_exports(std::make_unique<Exports>())
    , m_sms(std::make_unique<Sms>())
    , m_drive(std::make_unique<DriveBackup>())
    , m_backup(std::make_unique<Backup>())
{
    m_db->setPath(m_paths.database);
    // The theme reads the system's palette, which only a GUI application
    // has; tools without screens (crash children, benchmarks) go without.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        m_theme.reset(new IlvaraTheme);
}

AppServices::~AppServices()
{
    // Members go in reverse order; the synchronisation stops first.
    m_sync->stop();
}
