// Renders every screen of the shell in light and dark, in English, Sinhala and
// Tamil, to PNG files: ui_screens OUTPUT_FOLDER
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

#include "app/startup.h"
#include "i18n.h"
#include "network/api.h"
#include "notifier.h"
#include "services/printer_config.h"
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
#include "ui_support.h"

namespace {

// Runs the event loop by hand, because main never calls exec: timers, animations, queued calls and
// network replies move on only while a loop like this one is running. The time is a lower bound,
// since one slow handler can run past it.
void settle(int milliseconds = 400)
{
    QElapsedTimer timer;
    timer.start();
    // processEvents comes back as soon as nothing is pending, and the 20 ms merely limits one
    // pass, so it is called again until the whole time is over.
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Searches visual children too: delegates have no QObject parent.
QObject *findIn(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    // findChild goes down the whole QObject tree, so it also reaches objects that are not items,
    // such as a dialog, which childItems does not list.
    if (QObject *object = item->findChild<QObject *>(name))
        return object;
    // Depth first, and the first match ends the search: of two items with the same name, the
    // earlier one is found. Null from a branch just sends the search on to the next child.
    for (QQuickItem *child : item->childItems())
        if (QObject *object = findIn(child, name))
            return object;
    return nullptr;
}

// Never returns null, because qFatal ends the program when the name is missing; callers therefore
// use the result unchecked. The search starts at the content item, so a page created separately
// can be found only after setParentItem has put it there.
QObject *find(QQuickWindow *window, const char *name)
{
    QObject *object = findIn(window->contentItem(), QLatin1String(name));
    if (!object)
        qFatal("No item named %s on the screen.", name);
    return object;
}

// Invokes the item's clicked signal by name instead of sending a mouse event, so the item's
// position and anything lying over it play no part. The handlers have run by the time invokeMethod
// returns; settle gives what they started time to appear.
void click(QQuickWindow *window, const char *name)
{
    QMetaObject::invokeMethod(find(window, name), "clicked");
    settle();
}

// Waits again before grabbing, so a picture straight after click is taken at least 400 + 400 = 800
// ms later. Callers end the name with the suffix: "sell" and "-en-light" give sell-en-light.png,
// and an existing file of that name is replaced.
void save(QQuickWindow *window, const QDir &folder, const QString &name)
{
    settle();
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    // A null image or a folder that cannot be written makes save return false, and the run ends
    // there instead of leaving a gap in the set.
    if (!window->grabWindow().save(file))
        qFatal("Could not write %s", qPrintable(file));
    qInfo("%s", qPrintable(file));
}

// Writing a property is not the same as typing or tapping: bindings and change handlers react, but
// signals that a control sends only on user input, such as textEdited, stay silent. Where the
// logic needs the value too, it has to be given separately.
void set(QQuickWindow *window, const char *name, const char *property, const QVariant &value)
{
    find(window, name)->setProperty(property, value);
    settle();
}

// Reaches slots, invokables and QML functions alike by their name, as long as they take no
// argument. The object lives in this thread, so the method has finished before the wait begins.
void call(QObject *object, const char *method)
{
    QMetaObject::invokeMethod(object, method);
    settle();
}

// The argument travels as a QString, so the method must declare such a parameter. A QML function
// with an untyped parameter takes a QVariant instead, as openSale does in historyScreens.
void call(QObject *object, const char *method, const QString &argument)
{
    QMetaObject::invokeMethod(object, method, Q_ARG(QString, argument));
    settle();
}

// The sell screen with a bill and open tables, the variant sheet, the weight
// dialog, the hold dialog and the tables screen.
void sellingScreens(QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    // Expects the signed-in home that main has just saved, with the restaurant type picked in the
    // set-up, and ends with the checkout closed and no held bills, ready for historyScreens.
    TestStore &store = TestStore::instance();
    store.fetchCatalogue();
    store.clearHeld();
    store.holdBill(QStringLiteral("2"), 3, 185000, false);
    store.holdBill(QStringLiteral("5"), 27, 64500, true);
    store.holdBill(QStringLiteral("Terrace"), 75, 1210000, false);
    // The object behind the page, used directly for steps that would need typing or scanning;
    // steps that have a button go through click.
    QObject *pos = find(window, "posPage")->property("pos").value<QObject *>();
    // Comes after the store calls above, which change the data without going through this object.
    call(pos, "load");
    // Three submissions but two codes: the first one is entered twice, the other once.
    call(pos, "submitSearch", QStringLiteral("4791030000013"));
    call(pos, "submitSearch", QStringLiteral("4791030000013"));
    call(pos, "submitSearch", QStringLiteral("4791050000053"));
    save(window, folder, QStringLiteral("sell") + suffix);

    call(pos, "submitSearch", QStringLiteral("4791100000023"));
    save(window, folder, QStringLiteral("sell-variants") + suffix);
    // Has to be closed before the next code is submitted, or the sheet would still be open in the
    // weight picture.
    call(find(window, "variantSheet"), "close");

    // The shop is a grocery for the weight step alone; the line after that dialog puts the
    // restaurant back for the held bills and tables that follow.
    Shop::instance().setById(QStringLiteral("grocery"));
    call(pos, "submitSearch", QStringLiteral("2000000006010"));
    set(window, "weightField", "text", QStringLiteral("0.75"));
    save(window, folder, QStringLiteral("sell-weight") + suffix);
    call(find(window, "weightDialog"), "close");
    Shop::instance().setById(QStringLiteral("restaurant"));

    click(window, "holdButton");
    save(window, folder, QStringLiteral("sell-hold") + suffix);
    // Closed without confirming, so the bill is not put on hold and is still there for the
    // checkout further down.
    call(find(window, "holdLabelDialog"), "close");

    click(window, "heldButton");
    // Adds to the wait inside click, and save adds its own: 400 + 600 + 400 = 1400 ms at least
    // between the tap and the picture, enough for the change of page to finish.
    settle(600);
    save(window, folder, QStringLiteral("tables") + suffix);
    click(window, "tablesBack");
    settle(600);

    // Checkout with a customer, the short-payment question, the completed sale.
    click(window, "checkoutButton");
    settle(600);
    // Puts the customer straight on the cart that pos exposes, without opening the picker, which
    // has its own pictures in customerPickerScreens.
    store.attachCustomer(pos->property("cart").value<QObject *>(), QStringLiteral("Nimal Perera"),
        QStringLiteral("077 123 4567"));
    set(window, "cashField", "text", QStringLiteral("2,000"));
    QObject *checkout = find(window, "checkoutPage")->property("checkout").value<QObject *>();
    // The field and the checkout object get the same 2,000 separately, so that the amount shown
    // and the amount reckoned with agree in the picture.
    call(checkout, "setCashText", QStringLiteral("2,000"));
    save(window, folder, QStringLiteral("checkout") + suffix);
    // Lowering the cash from 2,000 to 1,000 makes it too little for the bill, so complete brings
    // up the short-payment question. The shortRecord button then answers it, and the sale goes on
    // to its final page.
    call(checkout, "setCashText", QStringLiteral("1,000"));
    call(checkout, "complete");
    save(window, folder, QStringLiteral("checkout-short") + suffix);
    click(window, "shortRecord");
    settle(800);
    save(window, folder, QStringLiteral("sale-done") + suffix);
    click(window, "nextSale");
    settle(600);
    // Invoked by hand with true. No wait is needed here, as no picture follows in this function.
    QMetaObject::invokeMethod(pos, "checkoutClosed", Q_ARG(bool, true));
    // The store is shared by all six rounds of main, so what was held here must not turn up in the
    // screens after it.
    store.clearHeld();
    Notifier::instance().dismiss();
}

// The sales history with sent and waiting sales, and the sheet of a customer's sale.
void historyScreens(QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    TestStore &store = TestStore::instance();
    store.clearSales();
    store.storeSales(4);
    // Order decides the two states: the four sales stored before this drain are delivered by it,
    // and syncWait holds on until it ends. The two stored afterwards miss it and are still waiting
    // when the page opens.
    syncWait(Sync::instance().drain());
    store.storeSale(QStringLiteral("2024-03-05T17:20:00"), QString(), QString(), QStringLiteral("card"));
    store.storeSale(QStringLiteral("2024-03-05T18:40:00"), QStringLiteral("Nimal Perera"),
        QStringLiteral("077 123 4567"), QStringLiteral("cash"));
    click(window, "historyButton");
    settle(600);
    save(window, folder, QStringLiteral("history") + suffix);
    // Opens the row with index 0, passed as a QVariant because that is the type of an untyped QML
    // parameter. The customer's sale was stored last, at 18:40, so that the top row has a customer
    // to show.
    QMetaObject::invokeMethod(find(window, "salesHistoryPage"), "openSale", Q_ARG(QVariant, 0));
    settle(600);
    save(window, folder, QStringLiteral("history-sheet") + suffix);
    call(find(window, "saleSheet"), "close");
    settle(600);
    click(window, "historyBack");
    settle(600);
    store.clearSales();
    Notifier::instance().dismiss();
}

// The business tab on an afternoon with a few sales behind it.
void businessScreens(QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    UiSupport &support = UiSupport::instance();
    TestStore &store = TestStore::instance();
    store.clearSales();
    // Pinned before the tab is opened, so that the sales below count as today's. All nine of them,
    // eight in cash and one by card, fall before 17:30 on that day.
    support.pinClock(QStringLiteral("2025-03-05T17:30:00"));
    const char *times[] = { "08:10", "09:05", "09:40", "10:15", "12:30", "12:45", "13:05", "16:20" };
    // Each time fills the gap in the pattern: "08:10" becomes 2025-03-05T08:10:00.
    for (const char *time : times)
        store.storeSale(QStringLiteral("2025-03-05T%1:00").arg(QLatin1String(time)), QString(), QString(),
            QStringLiteral("cash"));
    store.storeSale(QStringLiteral("2025-03-05T12:50:00"), QString(), QString(), QStringLiteral("card"));
    click(window, "tab_business");
    settle(1500);
    save(window, folder, QStringLiteral("business") + suffix);
    click(window, "tab_sell");
    settle(400);
    // The clock is released only after the tab has been left, so the page is not on show while the
    // date jumps. Left pinned, it would put the wrong time behind every later screen.
    support.unpinClock();
    store.clearSales();
    Notifier::instance().dismiss();
}

// The customer picker over the whole window, and its new-customer dialog.
void customerPickerScreens(
    QQmlEngine &engine, QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    // The page is built on its own from its QML file, in the engine that runs the window, so it
    // shares that engine's imports and singletons.
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Ilvara/features/cem/CustomerPickerPage.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto *page = qobject_cast<QQuickItem *>(object.get());
    if (!page)
        qFatal("The customer picker did not load: %s", qPrintable(component.errorString()));
    // Without a parent item the page would not be drawn at all. This makes it a visual child of
    // the window, not a QObject child, which is why findIn has to walk childItems to reach its
    // fields and dialog.
    page->setParentItem(window->contentItem());
    page->setSize(window->contentItem()->size());
    // Lifts the page above the window's own content, which stays loaded underneath. The page
    // leaves the window when object is destroyed at the end of the function.
    page->setZ(100);
    save(window, folder, QStringLiteral("customer-picker") + suffix);

    call(page, "addCustomer");
    set(window, "newCustomerName", "text", QStringLiteral("Amal Perera"));
    set(window, "newCustomerPhone", "text", QStringLiteral("077 765 4321"));
    save(window, folder, QStringLiteral("customer-picker-new") + suffix);
    call(find(window, "newCustomerDialog"), "close");
}

// The customers tab: the demo server's customers who owe, two of them
// ticked, the reminder question, and a message log with a failed message.
void customersScreens(QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    TestCustomers &customers = TestCustomers::instance();
    TestStore &store = TestStore::instance();
    customers.clear();
    store.fetchCatalogue();
    customers.addMessage(QStringLiteral("94771234567"),
        QStringLiteral("Dear Nimal Perera, our records show Rs. 1,250.00 is still outstanding. Please settle "
                       "at your convenience. — Green Mart"),
        QStringLiteral("gateway"), QStringLiteral("sent"), QStringLiteral("2026-03-01T14:05:00.000"));
    // The one failed message of the three; the other two are marked as sent, one through the
    // gateway and one through the messages app, so the log shows both outcomes and both channels.
    customers.addMessage(QStringLiteral("94759876543"),
        QStringLiteral("Dear Mohamed Rizwan, our records show Rs. 2,300.00 is still outstanding. Please "
                       "settle at your convenience. — Green Mart"),
        QStringLiteral("gateway"), QStringLiteral("failed"), QStringLiteral("2026-03-01T14:05:30.000"));
    customers.addMessage(QStringLiteral("94786543210"),
        QStringLiteral("Thank you for your purchase. Receipt OFF-3F2A9C1B, Rs. 990.50. — Green Mart"),
        QStringLiteral("messages-app"), QStringLiteral("sent"), QStringLiteral("2026-03-02T09:12:00.000"));
    click(window, "tab_people");
    settle(600);
    QObject *debtors = find(window, "cemPage")->property("debtors").value<QObject *>();
    // toggle flips a tick, so rows 0 and 1 must be unticked at this point. The same pair of calls
    // after the reminder dialog takes the ticks off again.
    QMetaObject::invokeMethod(debtors, "toggle", Q_ARG(int, 0));
    QMetaObject::invokeMethod(debtors, "toggle", Q_ARG(int, 1));
    save(window, folder, QStringLiteral("customers") + suffix);
    click(window, "remindButton");
    save(window, folder, QStringLiteral("customers-remind") + suffix);
    // Closing the question is not agreeing to it, so no reminder goes out from here.
    call(find(window, "reminderDialog"), "close");
    QMetaObject::invokeMethod(debtors, "toggle", Q_ARG(int, 0));
    QMetaObject::invokeMethod(debtors, "toggle", Q_ARG(int, 1));
    set(window, "messagesTab", "checked", true);
    save(window, folder, QStringLiteral("customers-messages") + suffix);
    set(window, "owingTab", "checked", true);
    click(window, "tab_sell");
    customers.clear();
    store.fetchCatalogue();
    Notifier::instance().dismiss();
}

// The Files tab with a few documents, and the full-system page opened (its
// link recorded, not sent to a browser) and without a connection.
void filesScreens(QQmlEngine &engine, QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    UiSupport &support = UiSupport::instance();
    TestFiles &files = TestFiles::instance();
    files.clear();
    // Must come before a page that opens links is created, so that its link is kept in the test
    // object and no browser starts during the run.
    TestDesktop::instance().recordOpenings();
    files.addDocument(
        QStringLiteral("backup"), QStringLiteral("ilvara-backup-20260228-2200.ivb"), 5767168, 3);
    files.addDocument(QStringLiteral("report"), QStringLiteral("Day-end summary 2026-03-02"), 48213, 1);
    files.addDocument(QStringLiteral("export"), QStringLiteral("Stock on hand 2026-03-02.xlsx"), 9310, 1);
    files.addDocument(
        QStringLiteral("invoice"), QStringLiteral("INV-2291 · Perera & Sons · Rs. 48,500.00"), 31744, 0);
    files.addDocument(QStringLiteral("receipt"), QStringLiteral("OFF-0017 · Rs. 1,250.00"), 1023, 0);
    click(window, "tab_files");
    settle(600);
    save(window, folder, QStringLiteral("files") + suffix);
    click(window, "filesMore");
    save(window, folder, QStringLiteral("files-menu") + suffix);
    call(find(window, "filesMenu"), "close");

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Ilvara/features/erp/WebSystemPage.qml")));
    for (const bool online : { true, false }) {
        // Port 1 on this computer has nothing listening, so the connection is refused at once. The
        // address changes before the page is created, and each turn creates a new page, so the
        // second one meets the dead address from its start.
        if (!online)
            support.useServer(QStringLiteral("http://127.0.0.1:1"));
        // target is set while the page is being created, before its completion handlers run; set
        // afterwards, it would come too late for them. The page is deleted at the end of each
        // turn, so the two never overlap.
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({ { QStringLiteral("target"), QStringLiteral("/app") } }));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        if (!page)
            qFatal("The full-system page did not load: %s", qPrintable(component.errorString()));
        page->setParentItem(window->contentItem());
        page->setSize(window->contentItem()->size());
        page->setZ(100);
        settle(1500);
        save(window, folder,
            (online ? QStringLiteral("web-system") : QStringLiteral("web-system-offline")) + suffix);
    }
    // The loop ends on the dead address. Without this line, the settings, printer and backup
    // screens after it would talk to that one.
    support.useServer(TestServer::instance().address());
    click(window, "tab_sell");
}

// The settings with sales waiting and records that gave up, their sheets, the
// sign-out question, the SMS settings with the signature dialog, and the shop
// details.
void settingsScreens(QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    TestStore &store = TestStore::instance();
    // Starts from an empty list, so the page counts exactly the three sales and two stuck records
    // added here, whatever earlier screens stored.
    store.clearSales();
    store.storeSales(3);
    store.addStuckRecords(2);
    store.setCatalogueFetched(75);
    click(window, "homeSettings");
    settle(600);
    save(window, folder, QStringLiteral("settings") + suffix);
    click(window, "outboxRow");
    save(window, folder, QStringLiteral("settings-stuck") + suffix);
    call(find(window, "stuckSheet"), "close");
    click(window, "languageRow");
    save(window, folder, QStringLiteral("settings-language") + suffix);
    call(find(window, "languageSheet"), "close");
    click(window, "shopTypeRow");
    save(window, folder, QStringLiteral("settings-shop-type") + suffix);
    call(find(window, "shopTypeSheet"), "close");
    click(window, "signOutRow");
    save(window, folder, QStringLiteral("settings-sign-out") + suffix);
    // The question is closed, not confirmed: the rest of this function still needs the signed-in
    // settings page.
    call(find(window, "signOutDialog"), "close");

    click(window, "smsRow");
    settle(600);
    set(window, "testPhone", "text", QStringLiteral("077 123 4567"));
    save(window, folder, QStringLiteral("sms") + suffix);
    click(window, "signatureRow");
    save(window, folder, QStringLiteral("sms-signature") + suffix);
    call(find(window, "signatureDialog"), "close");
    // The SMS page and the shop details both lie on top of the settings, so each is left by its
    // own back button before the next row, and at last settingsBack, is used.
    click(window, "smsBack");
    settle(600);

    click(window, "shopDetailsRow");
    settle(600);
    save(window, folder, QStringLiteral("shop-details") + suffix);
    click(window, "shopProfileBack");
    settle(600);
    click(window, "settingsBack");
    settle(600);
    store.clearSales();
    Notifier::instance().dismiss();
}

// The printer settings with installed printers (one the default, one chosen),
// with a network printer, and with a Bluetooth printer from an earlier set-up.
void printerScreens(QQmlEngine &engine, QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    TestPrinter &printer = TestPrinter::instance();
    printer.start();
    printer.startCups();
    printer.addInstalledPrinter(QStringLiteral("Counter"), true);
    printer.addInstalledPrinter(QStringLiteral("Kitchen"), false);

    // Each config starts from the defaults of PrinterConfig and sets only what its picture is
    // about. The array below takes copies, so changes have to be made before it is built.
    PrinterConfig installed;
    installed.name = QStringLiteral("Kitchen");
    installed.copies = 2;
    PrinterConfig network;
    network.kind = PrinterKind::network;
    network.ip = QStringLiteral("192.168.1.50");
    network.paperMm = 58;
    network.drawer = true;
    PrinterConfig bluetooth;
    bluetooth.kind = PrinterKind::bluetooth;
    bluetooth.name = QStringLiteral("Mini 58");
    bluetooth.mac = QStringLiteral("00:11:22:33:44:55");
    bluetooth.localScripts = true;
    const std::pair<const char *, PrinterConfig> shown[] = { { "printer-installed", installed },
        { "printer-network", network }, { "printer-bluetooth", bluetooth } };

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Ilvara/features/printer/PrinterPage.qml")));
    for (const auto &[name, config] : shown) {
        // Saved before the page is created, so the new page finds this printer as the stored one.
        // A fresh page per config keeps one picture's state out of the next.
        config.save();
        std::unique_ptr<QObject> object(component.create());
        auto *page = qobject_cast<QQuickItem *>(object.get());
        if (!page)
            qFatal("The printer page did not load: %s", qPrintable(component.errorString()));
        page->setParentItem(window->contentItem());
        page->setSize(window->contentItem()->size());
        page->setZ(100);
        save(window, folder, QString::fromLatin1(name) + suffix);
    }
    printer.startCups();
}

// The backup screen: never backed up and not encrypted; then a good last run,
// automatic backup on, encrypted, with archives; the passphrase dialog and the
// question before a restore.
void backupScreens(QQmlEngine &engine, QQuickWindow *window, const QDir &folder, const QString &suffix)
{
    TestBackup &backup = TestBackup::instance();
    TestFiles::instance().clear();
    backup.setPassphrase(QString());
    backup.setLastRun(QString(), QString());
    backup.setAutomatic(false, 24);

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Ilvara/features/backup/BackupPage.qml")));
    // Returns the page as its owner: it stays on the window for as long as the caller keeps the
    // result. The name must therefore be held even where it is not used, or the page would be gone
    // before save.
    const auto show = [&]() {
        auto *page = qobject_cast<QQuickItem *>(component.create());
        if (!page)
            qFatal("The backup page did not load: %s", qPrintable(component.errorString()));
        page->setParentItem(window->contentItem());
        page->setSize(window->contentItem()->size());
        page->setZ(100);
        settle(1000);
        return std::unique_ptr<QQuickItem>(page);
    };
    {
        // Lives only inside these braces. It has to be gone before the second page is shown, or
        // find would meet two dialogs of the same name and could pick the one underneath.
        const auto page = show();
        save(window, folder, QStringLiteral("backup-never") + suffix);
    }

    backup.addArchiveFiles(12, 5767168);
    backup.setPassphrase(QStringLiteral("screens"));
    backup.setAutomatic(true, 168);
    // Put together with t, so the stored result is in the language of this round. In English it
    // reads "ok: Saved to the app folder · Uploaded to the server".
    backup.setLastRun(QStringLiteral("2026-03-12T09:30:00"),
        QStringLiteral("ok: ") + t(QStringLiteral("Saved to {}"), { t(QStringLiteral("the app folder")) })
            + QStringLiteral(" · ") + t(QStringLiteral("Uploaded to the server")));
    const auto page = show();
    save(window, folder, QStringLiteral("backup") + suffix);
    call(find(window, "passphraseDialog"), "ask");
    save(window, folder, QStringLiteral("backup-passphrase") + suffix);
    call(find(window, "passphraseDialog"), "close");
    // The newest archive, chosen as a click chooses it.
    QMetaObject::invokeMethod(find(window, "archive_0"), "clicked");
    save(window, folder, QStringLiteral("backup-restore") + suffix);
    // Closed without agreeing, so the archive is not restored over the data of this run.
    call(find(window, "restoreConfirm"), "close");
    backup.setPassphrase(QString());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The program name and the folder make two. Qt removes its own options, such as -platform,
    // before this count. Exit codes: 2 for wrong usage, 1 when the main window does not load, 0 at
    // the end.
    if (arguments.size() != 2) {
        qCritical("Usage: ui_screens OUTPUT_FOLDER");
        return 2;
    }
    QDir folder(arguments.at(1));
    // Creates the folder itself along with any missing parents; one that already exists is fine.
    folder.mkpath(QStringLiteral("."));

    UiSupport &support = UiSupport::instance();
    // Needs the application object above, for the translator, and must precede the first engine,
    // since the style has to be chosen before any QML loads.
    support.prepareApplication();

    // Two themes by three languages make six rounds, each with its own suffix, such as "-si-dark",
    // so no round overwrites another's files.
    for (const bool dark : {false, true}) {
        for (const QString &code : {QStringLiteral("en"), QStringLiteral("si"), QStringLiteral("ta")}) {
            const QString suffix = QLatin1Char('-') + code + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            support.reset();
            support.setDark(dark);

            // A new engine per round, destroyed with its window at the end of the round. The test
            // objects outlive it, because C++ owns them.
            QQmlApplicationEngine engine;
            support.prepareEngine(engine);
            // Has to be set before load, since initial properties are applied while the root
            // object is being created. It makes the window begin with the set-up steps.
            engine.setInitialProperties({{QStringLiteral("needsSetup"), true}});
            engine.load(QUrl(QStringLiteral("qrc:/Ilvara/app/Main.qml")));
            if (engine.rootObjects().isEmpty())
                return 1;
            auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
            window->show();

            // The language step shows every language; the choice sets the rest.
            save(window, folder, QStringLiteral("setup-language") + suffix);
            click(window, qPrintable(QStringLiteral("language_") + code));
            save(window, folder, QStringLiteral("setup-shop-type") + suffix);
            click(window, "shopType_restaurant");
            click(window, "serverButton");
            save(window, folder, QStringLiteral("login") + suffix);
            click(window, "modeButton");
            save(window, folder, QStringLiteral("login-pin") + suffix);

            // Signs in through the session and not through the form, and waits for the answer, so
            // the next picture shows the home and no longer the login.
            syncWait(Session::instance().login(TestServer::ownerEmail(), TestServer::ownerPassword()));
            save(window, folder, QStringLiteral("home") + suffix);
            sellingScreens(window, folder, suffix);
            historyScreens(window, folder, suffix);
            businessScreens(window, folder, suffix);
            customersScreens(window, folder, suffix);
            support.setOnline(false);
            TestStore::instance().addStuckRecords(3);
            save(window, folder, QStringLiteral("home-offline") + suffix);
            // The three stuck records stay in the outbox while the connection returns, which is
            // the difference between the offline and the waiting picture.
            support.setOnline(true);
            save(window, folder, QStringLiteral("home-waiting") + suffix);
            // The server refused the till's token: the strip asks for a sign-in.
            Session::instance().tokenRefused(
                ApiException(QStringLiteral("Your session has ended. Sign in again."), false, 401,
                    Api::instance().tokenGeneration()));
            // A message from the work behind the screens, in the frame's snack-bar.
            Notifier::instance().notify(t(QStringLiteral("{} failed: {}"),
                { t(QStringLiteral("The catalogue download")),
                    t(QStringLiteral("No connection to the server.")) }));
            save(window, folder, QStringLiteral("home-sign-in-needed") + suffix);
            Notifier::instance().dismiss();
            // Takes out the three records added for the offline picture; settingsScreens adds its
            // own two and would otherwise show five.
            TestStore::instance().clearOutbox();
            customerPickerScreens(engine, window, folder, suffix);
            filesScreens(engine, window, folder, suffix);
            settingsScreens(window, folder, suffix);
            printerScreens(engine, window, folder, suffix);
            backupScreens(engine, window, folder, suffix);
            window->close();
        }
    }

    // The window a damaged database leads to.
    QQmlApplicationEngine engine;
    support.prepareEngine(engine);
    engine.setInitialProperties(Startup::failureProperties(
        { QStringLiteral("The database on this computer could not be opened: file is not a database"),
            QStringLiteral("/home/cashier/.local/share/Ilvara/databases/ilvara.db") }));
    engine.load(QUrl(QStringLiteral("qrc:/Ilvara/app/StartupFailure.qml")));
    // value(0) gives null for an empty list, so the picture is taken only if the window loaded.
    // One picture without a suffix is enough, in the theme the last round left.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0)))
        save(window, folder, QStringLiteral("startup-failure"));

    // Comes before shutdown, while the test server is still running, because it signs out and
    // points the app at that server's address.
    support.reset();
    support.shutdown();
    return 0;
}
