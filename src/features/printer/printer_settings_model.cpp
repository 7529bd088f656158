#include "printer_settings_model.h"

#include <exception>

#include <QPointer>
#include <QVariantMap>
#include <QtDebug>

#include "i18n.h"
#include "notifier.h"
#include "platform/installed_printers.h"
#include "services/thermal_printer.h"
#include "user_error.h"

namespace
{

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
}

QString PrinterSettingsModel::kind() const
{
    return kindName(m_config.kind);
}

QVariantList PrinterSettingsModel::installedPrinters() const
{
    QVariantList rows;
    for (const QString &name : m_installed)
        rows.append(QVariantMap {
            { QStringLiteral("name"), name },
            { QStringLiteral("subtitle"),
                name == m_defaultPrinter ? t(QStringLiteral("Windows default")) : QString() },
            { QStringLiteral("chosen"), m_config.name == name },
        });
    return rows;
}

QVariantList PrinterSettingsModel::pairedPrinters() const
{
    QVariantList rows;
    for (const BluetoothDevice &device : m_paired)
        rows.append(QVariantMap {
            { QStringLiteral("name"), device.name },
            { QStringLiteral("mac"), device.mac },
            { QStringLiteral("chosen"), m_config.mac == device.mac },
        });
    return rows;
}

void PrinterSettingsModel::setIpText(const QString &text)
{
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
    refreshInstalled();
    load();
}

void PrinterSettingsModel::load()
{
    m_config = ThermalPrinter::instance().config();
    m_ipText = m_config.ip.value_or(QString());
    m_portText = QString::number(m_config.port);
    m_loading = false;
    emit fieldsChanged();
    emit changed();
}

void PrinterSettingsModel::refreshInstalled()
{
    InstalledPrinters &printers = InstalledPrinters::instance();
    m_installed = printers.installed();
    m_defaultPrinter = printers.defaultPrinter();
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
    load();
}

void PrinterSettingsModel::chooseKind(const QString &kind)
{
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
    const int port = text.trimmed().toInt(&ok);
    return ok ? port : 9100;
}

void PrinterSettingsModel::saveAddress()
{
    PrinterConfig config = m_config;
    config.kind = PrinterKind::network;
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
    m_searching.run([this] { return _findPaired(); });
}

QCoro::Task<> PrinterSettingsModel::_findPaired()
{
    QPointer<PrinterSettingsModel> self(this);
    QList<BluetoothDevice> devices = co_await ThermalPrinter::instance().pairedPrinters();
    if (self)
        m_paired = std::move(devices);
}

void PrinterSettingsModel::printTestPage()
{
    if (configured())
        m_work.run([this] { return _testPage(); });
}

QCoro::Task<> PrinterSettingsModel::_testPage()
{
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
    if (!result.reached())
        Notifier::instance().notify(t(QStringLiteral("The cash drawer did not open: {}"), { result.reason }));
}
