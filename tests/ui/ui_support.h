#pragma once

#include "loopback_printer.h"
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "app/app_services.h"

class QQmlEngine;

// What the UI tests and the screenshots need around the screens: a temporary
// home for the preferences and the database, the demo server on a free
// loopback port, a connectivity report they control, and the QML warnings
// seen so far.
class UiSupport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString serverAddress READ serverAddress CONSTANT)
    Q_PROPERTY(QString ownerEmail READ ownerEmail CONSTANT)
    Q_PROPERTY(QString ownerPassword READ ownerPassword CONSTANT)
    Q_PROPERTY(QString pin READ pin CONSTANT)
    Q_PROPERTY(QStringList qmlWarnings READ qmlWarnings)

public:
    static UiSupport &instance();

    // Before the engine exists: test folders, the style, translations, the server.
    void prepareApplication();
    // The engine the screens run in: our module, retranslation, this object as "TestSupport".
    void prepareEngine(QQmlEngine &engine);
    void shutdown();

    QString serverAddress() const { return m_address; }
    static QString ownerEmail() { return QStringLiteral("owner@test.lk"); }
    static QString ownerPassword() { return QStringLiteral("correct-horse"); }
    static QString pin() { return QStringLiteral("4321"); }
    QStringList qmlWarnings() const;

    // A fresh device: nothing stored, signed out, English, retail, the test server.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void useServer(const QString &address);
    // Stores an account with these features (an empty list: no feature list) and restores the session.
    Q_INVOKABLE void setFeatures(const QStringList &features, bool signedIn);
    // What the platform says about the network; `tell` false changes it without telling anybody.
    Q_INVOKABLE void setOnline(bool online, bool tell = true);
    // Records that gave up, so they stay in the outbox whatever a pass does.
    Q_INVOKABLE void addStuckRecords(int count);
    Q_INVOKABLE void clearOutbox();
    // Records that wait for the next pass.
    Q_INVOKABLE void addWaitingRecords(int count);
    // Tells the user `message` through the one channel; its action counts its taps.
    Q_INVOKABLE void notify(const QString &message, const QString &actionText);
    Q_INVOKABLE int actionTaps() const { return m_actionTaps; }
    Q_INVOKABLE void startSync();
    Q_INVOKABLE void stopSync();
    Q_INVOKABLE void setDark(bool dark);

    // The selling screens' world: the demo server's catalogue in the local
    // database, the shop type, held bills of a given age, a clock to move.
    Q_INVOKABLE void fetchCatalogue();
    Q_INVOKABLE void setShopType(const QString &id);
    // Adds (or overwrites) a product given as the server sends it.
    Q_INVOKABLE void putProduct(const QString &json);
    Q_INVOKABLE void pinClock(const QString &isoLocal);
    Q_INVOKABLE void advanceClock(int minutes);
    Q_INVOKABLE void unpinClock();
    // Holds a bill of one line under `label`, `minutesAgo` before the clock's now.
    Q_INVOKABLE void holdBill(const QString &label, int minutesAgo, qint64 totalCents, bool toKitchen);
    Q_INVOKABLE QStringList heldLabels();
    Q_INVOKABLE void clearHeld();
    // Makes the held bills unreadable (their table gone), or readable again.
    Q_INVOKABLE void breakHeldBills(bool broken);
    // The bill's lines as "name × qty @ price" (qty in its shortest form).
    Q_INVOKABLE QStringList cartLines(QObject *cart);
    Q_INVOKABLE void attachCustomer(QObject *cart, const QString &name, const QString &phone);
    // The newest stored sale: total, paid, change, method, discount, customer.
    Q_INVOKABLE QVariantMap lastSale();
    // A network receipt printer on a loopback port, as the till's printer.
    Q_INVOKABLE void startPrinter();
    // How the printer answers status requests: "ready", "paperOut", "coverOpen" or "silent".
    Q_INVOKABLE void setPrinterMode(const QString &mode);
    Q_INVOKABLE int printJobs() const { return m_printer.jobs.size(); }
    Q_INVOKABLE bool lastJobContains(const QString &text) const;
    // The printer opens the cash drawer after a cash sale.
    Q_INVOKABLE void setDrawer(bool opens);
    Q_INVOKABLE bool jobIsDrawerPulse(int index) const;
    // The barcode on the last roll, drawn as the printer would and read back by zbarimg.
    Q_INVOKABLE QString lastJobBarcode() const;

    // The customer picker's world. A customer given as the server sends it,
    // stored on this till only.
    Q_INVOKABLE void putCustomer(const QString &json);
    // Customers as id, name, phone (null when none), creditCents and dueCents:
    // those the picker's search finds here, those the server has, and the one
    // a picker hands back, read as the screen that opened it reads it.
    Q_INVOKABLE QVariantList localCustomers(const QString &query);
    Q_INVOKABLE QVariantList serverCustomers();
    Q_INVOKABLE QVariantMap chosenCustomer(QObject *picker);
    // The outbox as kind and payload (the JSON text as stored), oldest first.
    Q_INVOKABLE QVariantList outboxRows();

    // The demo server going away and coming back on the same address with
    // the same data.
    Q_INVOKABLE void stopServer();
    Q_INVOKABLE void startServer();
    // How many sales the server stores: all of them, or those with these offline ids.
    Q_INVOKABLE int serverSaleCount(const QStringList &offlineUuids = {});

    // Sales history
    // Stores one sale of a single line, 2 × 1.50, made at `isoLocal` and paid by
    // `method`; to the named customer with this phone when given (either may be
    // empty). Its reference.
    Q_INVOKABLE QString storeSale(
        const QString &isoLocal, const QString &customer, const QString &phone, const QString &method);
    // `count` walk-in cash sales like it, a minute apart from 2024-03-05 09:05;
    // their references, oldest first.
    Q_INVOKABLE QStringList storeSales(int count);
    Q_INVOKABLE void clearSales();

    // Business
    Q_INVOKABLE void setCopies(int copies);
    Q_INVOKABLE int lastJobCount(const QString &text) const;
    Q_INVOKABLE void setShopName(const QString &name);
    Q_INVOKABLE void setScriptsAsPictures(bool on);
    // The raster pictures of the last print job, each as { width, height, black } in dots.
    Q_INVOKABLE QVariantList lastJobPictures() const;
    // Points the documents folder at a plain file, so nothing can be saved; or back.
    Q_INVOKABLE void breakDocumentFolder(bool broken);

    // Files and the full system
    // An empty app folder inside the test's home and an empty documents index.
    Q_INVOKABLE void clearFiles();
    // A file of `bytes` bytes in the folder of `kind`, named after `title`, and
    // its record, made `daysAgo` days before the clock's now. Its path.
    Q_INVOKABLE QString addDocument(const QString &kind, const QString &title, qint64 bytes, int daysAgo);
    // The titles in the documents index, newest first.
    Q_INVOKABLE QStringList documentTitles();
    Q_INVOKABLE bool fileExists(const QString &path) const;
    Q_INVOKABLE void removeFile(const QString &path);
    // Makes the documents index unreadable (its table gone), or readable again.
    Q_INVOKABLE void breakDocuments(bool broken);
    // From now on every web address and file handed to the desktop to open is
    // recorded here instead (QDesktopServices' handlers for http, https and
    // file), starting with an empty record.
    Q_INVOKABLE void recordOpenings();
    Q_INVOKABLE QStringList openedUrls() const { return m_openedUrls; }
    Q_INVOKABLE void recordOpening(const QUrl &url) { m_openedUrls << url.toString(); }
    // A loopback server that answers the next request with this status and
    // body (one answer per call); its address. Its requests as received.
    Q_INVOKABLE QString serveCanned(int status, const QString &body);
    Q_INVOKABLE QStringList cannedRequests() const;

    // Settings
    // The catalogue as downloaded `minutesAgo` before the clock's now; a
    // negative number: never downloaded.
    Q_INVOKABLE void setCatalogueFetched(int minutesAgo);
    // Signs in against the demo server with the owner's real token.
    Q_INVOKABLE void signIn();
    // The messages the demo server's gateway took, as "phone: message", oldest first.
    Q_INVOKABLE QStringList serverMessageLines();
    Q_INVOKABLE int smsLogCount();
    Q_INVOKABLE QString smsSignature();
    // Prints the newest stored sale's receipt as the completed screen does;
    // the printer's complaint, or nothing.
    Q_INVOKABLE QString printLastSale();
    // Printer settings
    // A CUPS server of the tests' own (started on first use, stopped when the
    // application ends) without any queue; the till's installed printers are its queues.
    Q_INVOKABLE void startCups();
    // A raw queue whose jobs go to the loopback printer of startPrinter(); the
    // server's default when `isDefault`.
    Q_INVOKABLE void addInstalledPrinter(const QString &name, bool isDefault);
    // The printer settings as stored: kind ("bt", "net" or "win"), name, mac,
    // ip (absent ones left out), port, paper, copies, drawer, localScripts.
    Q_INVOKABLE QVariantMap storedPrinter() const;
    // Stores a Bluetooth printer as an earlier set-up would have.
    Q_INVOKABLE void storeBluetoothPrinter(const QString &name, const QString &mac);

    // Backup
    // The backup passphrase in the keychain; an empty text removes it.
    Q_INVOKABLE void setBackupPassphrase(const QString &passphrase);
    Q_INVOKABLE QString backupPassphrase();
    // A real backup of the database and preferences as they are now, made
    // with `passphrase` (none when empty) whatever this device stores; its path.
    Q_INVOKABLE QString makeBackup(const QString &passphrase);
    // `count` files with archive names, a day apart from 1 Mar 2026, of
    // `bytes` bytes each, in the backups folder; their names, oldest first.
    Q_INVOKABLE QStringList addArchiveFiles(int count, qint64 bytes);
    // The last run as the preferences record it; an empty text forgets it.
    Q_INVOKABLE void setLastBackup(const QString &isoLocal, const QString &outcome);
    Q_INVOKABLE void setAutomaticBackup(bool on, int hours);

private:
    UiSupport() = default;
    void _startServer(int port = 0);

    QTemporaryDir m_home;
    std::unique_ptr<AppServices> m_services;
    QTemporaryDir m_serverData;
    QProcess m_server;
    QString m_address;
    int m_actionTaps = 0;
    LoopbackPrinter m_printer;
    // Files and the full system
    QStringList m_openedUrls;

    // Customers
public:
    // No customers and no messages on this till.
    Q_INVOKABLE void clearCustomers();
    // Empties the catalogue (products and categories) on this till.
    Q_INVOKABLE void clearCatalogue();
    // Drops canned answers an earlier test queued and never had asked for.
    Q_INVOKABLE void clearCanned();
    // `count` customers owing 10.00, 10.01, … with a phone each, on this till only.
    Q_INVOKABLE void putDebtors(int count);
    // A row of the message log as Sms writes it.
    Q_INVOKABLE void addMessage(const QString &phone, const QString &body, const QString &channel,
        const QString &status, const QString &createdAt);
    // The message log as phone, body, channel, status, error and ref, newest first.
    Q_INVOKABLE QVariantList messageLog();
    // What the demo server's gateway (or the refusing one) was given, as
    // phone, message, ref and status, oldest first.
    Q_INVOKABLE QVariantList serverMessages(bool refusing = false);
    // A second demo server whose gateway refuses every message, as the
    // till's server, signed in to it. `useServer(serverAddress)` goes back;
    // `stopRefusingGateway()` ends it.
    Q_INVOKABLE void useRefusingGateway();
    Q_INVOKABLE void stopRefusingGateway();
    // Stores the SMS channel as the settings do: "gateway", "device_sim" or "device_app".
    Q_INVOKABLE void setSmsChannel(const QString &stored);
    // A delivery pass is under way.
    Q_INVOKABLE bool syncBusy() const;
    // As recordOpenings, and "sms" and "tel" addresses too; for each opening
    // the number of rows the message log held at that moment.
    Q_INVOKABLE void recordCallsAndMessages();
    Q_INVOKABLE QVariantList logRowsAtOpenings() const { return m_logRowsAtOpenings; }
    Q_INVOKABLE void recordCallOrMessage(const QUrl &url);

private:
    QProcess m_refusingServer;
    QTemporaryDir m_refusingData;
    QString m_refusingAddress;
    QVariantList m_logRowsAtOpenings;
};
