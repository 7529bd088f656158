/*
 * Moves the printer settings between the preference store and a PrinterConfig value, and answers
 * whether the chosen kind has what it needs to be reached. `load` and `save` must use the same
 * keys, and the kind travels as the short id that the two conversion functions agree on.
 */
#include "printer_config.h"

#include "prefs.h"

namespace {

// An empty string counts as absent, so a cleared field does not pass as a configured printer.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QString printerKindId(PrinterKind kind)
{
    switch (kind) {
    case PrinterKind::network:
        return QStringLiteral("net");
    case PrinterKind::windows:
        return QStringLiteral("win");
    case PrinterKind::bluetooth:
        break;
    }
    return QStringLiteral("bt");
}

PrinterKind printerKindFromId(const QString &id)
{
    if (id == QLatin1String("net"))
        return PrinterKind::network;
    if (id == QLatin1String("win"))
        return PrinterKind::windows;
    return PrinterKind::bluetooth;
}

// Looks only at the field the current kind uses: a stored mac does not make a network printer
// configured.
bool PrinterConfig::configured() const
{
    switch (kind) {
    case PrinterKind::windows:
        return present(name);
    case PrinterKind::network:
        return present(ip);
    case PrinterKind::bluetooth:
        break;
    }
    return present(mac);
}

// For a network printer with ip "kitchen" and port 9100 this gives "kitchen:9100".
QString PrinterConfig::label() const
{
    switch (kind) {
    case PrinterKind::windows:
        return name.value_or(QStringLiteral("Windows printer"));
    case PrinterKind::network:
        return ip.value_or(QString()) + QLatin1Char(':') + QString::number(port);
    case PrinterKind::bluetooth:
        break;
    }
    if (name)
        return *name;
    return mac.value_or(QStringLiteral("Bluetooth printer"));
}

PrinterConfig PrinterConfig::load()
{
    const Prefs &prefs = Prefs::instance();
    PrinterConfig config;
    // An absent key means a Windows printer, whereas an unrecognised id falls back to Bluetooth.
    config.kind = printerKindFromId(prefs.stringOr(QStringLiteral("printer_kind"), QStringLiteral("win")));
    config.mac = prefs.getString(QStringLiteral("printer_mac"));
    config.name = prefs.getString(QStringLiteral("printer_name"));
    config.ip = prefs.getString(QStringLiteral("printer_ip"));
    config.port = int(prefs.intOr(QStringLiteral("printer_port"), 9100));
    // Any width other than 58 becomes 80, here and in `save`, so a stored 72 is read as 80.
    config.paperMm = prefs.intOr(QStringLiteral("printer_paper"), 80) == 58 ? 58 : 80;
    config.copies = int(prefs.intOr(QStringLiteral("printer_copies"), 1));
    config.drawer = prefs.boolOr(QStringLiteral("printer_drawer"), false);
    config.localScripts = prefs.boolOr(QStringLiteral("printer_local_scripts"), false);
    return config;
}

void PrinterConfig::save() const
{
    Prefs &prefs = Prefs::instance();
    prefs.setString(QStringLiteral("printer_kind"), printerKindId(kind));
    // To clear one of these three, set it to an empty string: that is written, while an absent
    // value leaves the old one in place.
    if (mac)
        prefs.setString(QStringLiteral("printer_mac"), *mac);
    if (name)
        prefs.setString(QStringLiteral("printer_name"), *name);
    if (ip)
        prefs.setString(QStringLiteral("printer_ip"), *ip);
    prefs.setInt(QStringLiteral("printer_port"), port);
    prefs.setInt(QStringLiteral("printer_paper"), paperMm == 58 ? 58 : 80);
    prefs.setInt(QStringLiteral("printer_copies"), copies);
    prefs.setBool(QStringLiteral("printer_drawer"), drawer);
    prefs.setBool(QStringLiteral("printer_local_scripts"), localScripts);
}
