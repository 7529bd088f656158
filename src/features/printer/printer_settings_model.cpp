/*
 * Holds a copy of the stored printer configuration and the two printer lists whose marks are drawn
 * from it. Each setter copies that configuration, changes its own fields and passes it to _save(),
 * which stores it and loads it back, so m_config changes only by loading once the constructor is
 * done. The address fields are separate text that reaches the configuration through saveAddress().
 * Searching for paired devices and talking to the printer run as coroutines under two separate
 * busy states.
 */
#include "printer_settings_model.h"

#include <exception>

#include <QPointer>
#include <QtDebug>

#include "i18n.h"
#include "notifier.h"
#include "platform/installed_printers.h"
#include "services/thermal_printer.h"
#include "user_error.h"

namespace
{

// chooseKind() understands the first two of these names; the Bluetooth kind is set in
// choosePaired(), together with a device.
QString kindName(PrinterKind kind)
{
    switch (kind) {
    case PrinterKind::windows:
        return QStringLiteral("windows");
    case PrinterKind::network:
        return QStringLiteral("network");
    case PrinterKind::bluetooth:
        break;
    }
    return QStringLiteral("bluetooth");
}

} // namespace

PrinterSettingsModel::PrinterSettingsModel(QObject *parent)
    : QObject(parent)
{
    m_config.kind = PrinterKind::bluetooth;
    connect(&I18n::instance(), &I18n::currentChanged, this, &PrinterSettingsModel::changed);
    // The rows hold translated text ("Windows default"), so they have to be built again when the
    // language changes.
    connect(&I18n::instance(), &I18n::currentChanged, this, &PrinterSettingsModel::_showPrinters);
}

QString PrinterSettingsModel::kind() const
{
    return kindName(m_config.kind);
}

void PrinterSettingsModel::_showPrinters()
{
    std::vector<PrinterChoices::Choice> installed;
    // An installed printer has nothing but its name, which therefore serves as key, as text and as
    // the mark's comparison.
    for (const QString &name : m_installed)
        installed.push_back(
            { name, name, name == m_defaultPrinter ? t(QStringLiteral("Windows default")) : QString(),
                m_config.name == name });
    m_installedChoices.show(installed);
    std::vector<PrinterChoices::Choice> paired;
    // Keyed and marked by address, since two paired devices can carry the same name.
    for (const BluetoothDevice &device : m_paired)
        paired.push_back({ device.mac, device.name, device.mac, m_config.mac == device.mac });
    m_pairedChoices.show(paired);
}

void PrinterSettingsModel::setIpText(const QString &text)
{
    // Setting the same text again emits nothing, so a field bound both ways does not keep
    // notifying itself.
    if (text == m_ipText)
        return;
    m_ipText = text;
    emit fieldsChanged();
}

void PrinterSettingsModel::setPortText(const QString &text)
{
    if (text == m_portText)
        return;
    m_portText = text;
    emit fieldsChanged();
}

void PrinterSettingsModel::open()
{
    // The installed printers come first; load() then draws both lists again with the stored choice
    // marked.
    refreshInstalled();
    load();
}

void PrinterSettingsModel::load()
{
    m_config = ThermalPrinter::instance().config();
    // Text typed but not yet saved is replaced here, and since each save ends in load(), changing
    // any other setting does so too.
    m_ipText = m_config.ip.value_or(QString());
    m_portText = QString::number(m_config.port);
    m_loading = false;
    _showPrinters();
    emit fieldsChanged();
    emit changed();
}

void PrinterSettingsModel::refreshInstalled()
{
    InstalledPrinters &printers = InstalledPrinters::instance();
    m_installed = printers.installed();
    m_defaultPrinter = printers.defaultPrinter();
    _showPrinters();
    emit changed();
}

void PrinterSettingsModel::_save(const PrinterConfig &config)
{
    try {
        ThermalPrinter::instance().saveConfig(config);
    } catch (const std::exception &error) {
        // The screen shows what was stored, so a change that did not stick is visible there.
        qWarning("The printer settings were not saved: %s", error.what());
    }
    // Runs after a failed save as well, which puts the old values back on the screen.
    load();
}

void PrinterSettingsModel::chooseKind(const QString &kind)
{
    // Starting from a copy keeps the other settings, and m_config stays as it was until the save
    // has been read back.
    PrinterConfig config = m_config;
    if (kind == QLatin1String("windows"))
        config.kind = PrinterKind::windows;
    else if (kind == QLatin1String("network"))
        config.kind = PrinterKind::network;
    else
        return;
    _save(config);
}

void PrinterSettingsModel::chooseInstalled(int row)
{
    // The row comes from the screen and may no longer fit the list, so it is checked before use.
    if (row < 0 || row >= m_installed.size())
        return;
    PrinterConfig config = m_config;
    config.kind = PrinterKind::windows;
    config.name = m_installed.at(row);
    _save(config);
}

int PrinterSettingsModel::portFrom(const QString &text)
{
    bool ok = false;
    // " 515 " gives 515; an empty field or "12a" fails to convert and gives 9100.
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : 9100;
}

void PrinterSettingsModel::saveAddress()
{
    PrinterConfig config = m_config;
    config.kind = PrinterKind::network;
    // Address and port are stored together with the network kind, so saving them also switches the
    // till to that printer.
    config.ip = m_ipText.trimmed();
    config.port = portFrom(m_portText);
    _save(config);
}

void PrinterSettingsModel::choosePaired(int row)
{
    if (row < 0 || row >= m_paired.size())
        return;
    PrinterConfig config = m_config;
    config.kind = PrinterKind::bluetooth;
    config.mac = m_paired.at(row).mac;
    config.name = m_paired.at(row).name;
    _save(config);
}

void PrinterSettingsModel::setPaperMm(int millimetres)
{
    PrinterConfig config = m_config;
    // Only two widths are ever stored: 58 stays 58, and anything else, such as 72, becomes 80.
    config.paperMm = millimetres == 58 ? 58 : 80;
    _save(config);
}

void PrinterSettingsModel::setCopies(int copies)
{
    PrinterConfig config = m_config;
    config.copies = copies;
    _save(config);
}

void PrinterSettingsModel::setDrawer(bool opens)
{
    PrinterConfig config = m_config;
    config.drawer = opens;
    _save(config);
}

void PrinterSettingsModel::setLocalScripts(bool pictures)
{
    PrinterConfig config = m_config;
    config.localScripts = pictures;
    _save(config);
}

void PrinterSettingsModel::findPaired()
{
    // Has its own runner, so a search shows as searching and leaves busy() alone.
    m_searching.run([this] { return _findPaired(); });
}

QCoro::Task<> PrinterSettingsModel::_findPaired()
{
    QPointer<PrinterSettingsModel> self(this);
    // The result waits in a local until the model is known to still exist.
    QList<BluetoothDevice> devices = co_await ThermalPrinter::instance().pairedPrinters();
    if (self) {
        m_paired = std::move(devices);
        _showPrinters();
    }
}

void PrinterSettingsModel::printTestPage()
{
    // Without a configured printer nothing is started and no notice appears.
    if (configured())
        m_work.run([this] { return _testPage(); });
}

QCoro::Task<> PrinterSettingsModel::_testPage()
{
    // Nothing of the model is used after the wait, so no pointer check is needed here.
    const PrintResult result = co_await ThermalPrinter::instance().testPage();
    Notifier::instance().notify(
        result.reached() ? t(QStringLiteral("Test sent — check the printer")) : result.reason);
}

void PrinterSettingsModel::openDrawer()
{
    if (configured())
        m_work.run([this] { return _openDrawer(); });
}

QCoro::Task<> PrinterSettingsModel::_openDrawer()
{
    const PrintResult result = co_await ThermalPrinter::instance().openDrawer();
    // Only a failure is told; when the command gets through there is no notice.
    if (!result.reached())
        Notifier::instance().notify(t(QStringLiteral("The cash drawer did not open: {}"), { result.reason }));
}
