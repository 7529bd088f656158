#pragma once

#include <optional>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "platform/bluetooth_printing.h"
#include "printer_choices.h"
#include "screen_work.h"
#include "services/printer_config.h"

// The printer settings screen: how the receipt printer is reached (an
// installed printer, a network address, or a paired Bluetooth printer), the
// paper, the copies, the drawer, and a test page. Every change is saved at
// once and the stored configuration read back, so the screen shows what the
// next print will use.
class PrinterSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // "windows", "network" or "bluetooth".
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(bool configured READ configured NOTIFY changed)
    // A test page or the drawer is on its way.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The installed printers, the system's default said in its subtitle.
    Q_PROPERTY(PrinterChoices *installedPrinters READ installedPrinters CONSTANT)
    // The paired devices found by the last search, each address as its subtitle.
    Q_PROPERTY(PrinterChoices *pairedPrinters READ pairedPrinters CONSTANT)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(int paperMm READ paperMm NOTIFY changed)
    Q_PROPERTY(int copies READ copies NOTIFY changed)
    Q_PROPERTY(bool drawer READ drawer NOTIFY changed)
    Q_PROPERTY(bool localScripts READ localScripts NOTIFY changed)
    // The network address fields as edited; set from the stored values on every load.
    Q_PROPERTY(QString ipText READ ipText WRITE setIpText NOTIFY fieldsChanged)
    Q_PROPERTY(QString portText READ portText WRITE setPortText NOTIFY fieldsChanged)

public:
    explicit PrinterSettingsModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString kind() const;
    bool configured() const { return m_config.configured(); }
    bool busy() const { return m_work.busy(); }
    PrinterChoices *installedPrinters() { return &m_installedChoices; }
    PrinterChoices *pairedPrinters() { return &m_pairedChoices; }
    bool searching() const { return m_searching.busy(); }
    int paperMm() const { return m_config.paperMm; }
    int copies() const { return m_config.copies; }
    bool drawer() const { return m_config.drawer; }
    bool localScripts() const { return m_config.localScripts; }
    QString ipText() const { return m_ipText; }
    void setIpText(const QString &text);
    QString portText() const { return m_portText; }
    void setPortText(const QString &text);

    // Reads the installed printers, then the stored configuration.
    Q_INVOKABLE void open();
    // Reads the stored configuration and sets the address fields from it.
    Q_INVOKABLE void load();
    Q_INVOKABLE void refreshInstalled();

    // Each saves the changed configuration at once and loads it again.
    Q_INVOKABLE void chooseKind(const QString &kind);
    Q_INVOKABLE void chooseInstalled(int row);
    Q_INVOKABLE void saveAddress();
    Q_INVOKABLE void choosePaired(int row);
    Q_INVOKABLE void setPaperMm(int millimetres);
    Q_INVOKABLE void setCopies(int copies);
    Q_INVOKABLE void setDrawer(bool opens);
    Q_INVOKABLE void setLocalScripts(bool pictures);

    Q_INVOKABLE void findPaired();
    Q_INVOKABLE void printTestPage();
    Q_INVOKABLE void openDrawer();

    // The port field as a whole number, or 9100 when it is not one.
    static int portFrom(const QString &text);

signals:
    void changed();
    void fieldsChanged();

private:
    void _save(const PrinterConfig &config);
    // Shows the printers with the stored choice marked, in the screen's language.
    void _showPrinters();
    [[nodiscard]] QCoro::Task<> _findPaired();
    [[nodiscard]] QCoro::Task<> _testPage();
    [[nodiscard]] QCoro::Task<> _openDrawer();

    // Until the stored one is read: the screen's own start values (a Bluetooth kind, nothing chosen).
    PrinterConfig m_config;
    bool m_loading = true;
    ScreenWork m_work { this, &PrinterSettingsModel::changed };
    ScreenWork m_searching { this, &PrinterSettingsModel::changed };
    QStringList m_installed;
    std::optional<QString> m_defaultPrinter;
    QList<BluetoothDevice> m_paired;
    PrinterChoices m_installedChoices;
    PrinterChoices m_pairedChoices;
    QString m_ipText;
    QString m_portText = QStringLiteral("9100");
};
