#pragma once

#include <optional>

#include <QString>

#include "printer_exception.h"

// How the receipt printer is reached, in the order the settings screen lists them.
enum class PrinterKind { bluetooth, network, windows };

// The stored id of a kind ("bt", "net", "win") and back; an unknown id reads as Bluetooth.
QString printerKindId(PrinterKind kind);
PrinterKind printerKindFromId(const QString &id);

// The one receipt printer of this installation, as kept in the preference store.
// A plain value: screens change a copy and save it.
struct PrinterConfig {
    PrinterKind kind = PrinterKind::windows;
    std::optional<QString> mac;  // Bluetooth address
    std::optional<QString> name; // installed printer (queue) name; for Bluetooth the device name shown
    std::optional<QString> ip;   // host name or address of a network printer
    int port = 9100;
    int paperMm = 80; // 58 or 80
    int copies = 1;
    bool drawer = false;
    // Lines in Sinhala or Tamil script are printed as pictures; off, they fold to ASCII.
    bool localScripts = false;

    bool configured() const;
    QString label() const;

    // Reads the preference store afresh, with the defaults for absent keys.
    static PrinterConfig load();
    // Writes every field; an absent mac, name or ip leaves the stored value alone.
    void save() const;

    bool operator==(const PrinterConfig &) const = default;
};
