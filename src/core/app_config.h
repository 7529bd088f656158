#pragma once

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

    static void setServer(const QString &text);
    static void setBusiness(const QString &name);

    // The address a fresh till uses (a build setting).
    static QString defaultServer();
    // Turns what a user typed as a server address into a base address.
    static QString _normalise(const QString &text);
};
