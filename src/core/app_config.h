#pragma once

#include <cstdint>

#include <QString>

// The three device-wide settings read synchronously everywhere: the business
// server's address, the business name and the currency symbol.
class AppConfig {
public:
    static void load();

    static QString server();
    static QString apiBase();
    static QString businessName();
    static QString currency();
    // An amount with the till's currency in front ("Rs. 1,250.00").
    static QString formatMoney(int64_t cents);

    static void setServer(const QString &text);
    static void setBusiness(const QString &name);

    // The address a fresh till uses (a build setting).
    static QString defaultServer();
    // Turns what a user typed as a server address into a base address.
    static QString _normalise(const QString &text);
};
