#pragma once

#include <memory>

#include <QString>

class Api;
class Backup;
class CatalogRepo;
class CustomerRepo;
class Db;
class DocStore;
class Docs;
class DocumentRepo;
class DriveBackup;
class Exports;
class HeldOrderRepo;
class I18n;
class IlvaraTheme;
class Notifier;
class Prefs;
class PrintJournal;
class SalesRepo;
class SecureStore;
class Session;
class Shop;
class Sms;
class Sync;
class ThermalPrinter;

// Every service of the till, made here once in a fixed order and destroyed in
// the reverse order. Each registers itself, so `X::instance()` (and QML's
// singleton of the same name) is the object made here. Nothing is loaded or
// opened here: the start-up sequence does that, in its own order. Tests make
// one with their own files.
class AppServices
{
public:
    struct Paths {
        QString preferences;
        QString database;
        // The per-user folders of this computer.
        static Paths standard();
    };

    explicit AppServices(Paths paths);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    const Paths &paths() const { return m_paths; }

private:
    Paths m_paths;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<I18n> m_i18n;
    std::unique_ptr<Shop> m_shop;
    std::unique_ptr<IlvaraTheme> m_theme;
    std::unique_ptr<SecureStore> m_secureStore;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<Api> m_api;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<SalesRepo> m_sales;
    std::unique_ptr<CatalogRepo> m_catalogue;
    std::unique_ptr<CustomerRepo> m_customers;
    std::unique_ptr<DocumentRepo> m_documents;
    std::unique_ptr<HeldOrderRepo> m_heldOrders;
    std::unique_ptr<PrintJournal> m_printJournal;
    std::unique_ptr<Sync> m_sync;
    std::unique_ptr<ThermalPrinter> m_printer;
    std::unique_ptr<DocStore> m_docStore;
    std::unique_ptr<Docs> m_docs;
    std::unique_ptr<Exports> m_exports;
    std::unique_ptr<Sms> m_sms;
    std::unique_ptr<DriveBackup> m_drive;
    std::unique_ptr<Backup> m_backup;
};
