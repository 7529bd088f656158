// The till's printers for the UI tests: a network receipt printer on a
// loopback port that keeps every job it is sent, what those jobs hold (text,
// pictures, the drawer pulse, the barcode as a scanner reads it), the printer
// settings as stored, and a CUPS server of the tests' own whose queues are
// the till's installed printers. To QML it is "TestPrinter".
#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include "loopback_printer.h"

class TestPrinter : public QObject
{
    Q_OBJECT

public:
    static TestPrinter &instance();

    // The loopback printer as the till's printer, ready and with no jobs.
    Q_INVOKABLE void start();
    // How the printer answers status requests: "ready", "paperOut", "coverOpen" or "silent".
    Q_INVOKABLE void setMode(const QString &mode);
    Q_INVOKABLE int jobCount() const { return m_printer.jobs.size(); }
    Q_INVOKABLE bool lastJobContains(const QString &text) const;
    Q_INVOKABLE int lastJobCount(const QString &text) const;
    Q_INVOKABLE bool jobIsDrawerPulse(int index) const;
    // The barcode on the last roll, drawn as the printer would and read back by zbarimg.
    Q_INVOKABLE QString lastJobBarcode() const;
    // The raster pictures of the last job, each as { width, height, black } in dots.
    Q_INVOKABLE QVariantList lastJobPictures() const;
    // Prints the newest stored sale's receipt as the completed screen does;
    // the printer's complaint, or nothing.
    Q_INVOKABLE QString printLastSale();

    // The printer opens the cash drawer after a cash sale.
    Q_INVOKABLE void setDrawer(bool opens);
    Q_INVOKABLE void setCopies(int copies);
    Q_INVOKABLE void setScriptsAsPictures(bool on);
    // The printer settings as stored: kind ("bt", "net" or "win"), name, mac,
    // ip (absent ones left out), port, paper, copies, drawer, localScripts.
    Q_INVOKABLE QVariantMap storedPrinter() const;
    // Stores a Bluetooth printer as an earlier set-up would have.
    Q_INVOKABLE void storeBluetoothPrinter(const QString &name, const QString &mac);

    // The CUPS server (started on first use, stopped when the application
    // ends) without any queue; the till's installed printers are its queues.
    Q_INVOKABLE void startCups();
    // A raw queue whose jobs go to the loopback printer; the server's default when `isDefault`.
    Q_INVOKABLE void addInstalledPrinter(const QString &name, bool isDefault);

private:
    TestPrinter() = default;

    LoopbackPrinter m_printer;
};
