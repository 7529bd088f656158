#pragma once

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include "held_orders.h"
#include "keyed_rows.h"

// The held bills as the tables screen's tiles, keyed by label: a refresh
// redraws only the tiles whose age or contents changed.
class OrderTiles : public KeyedRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tables screen's model makes its tiles.")

public:
    // label; seats "4 seats" or empty; total; age "12 min"; level a Level;
    // kitchen whether a kitchen ticket was sent.
    enum Role { LabelRole = Qt::UserRole + 1, SeatsRole, TotalRole, AgeRole, LevelRole, KitchenRole };
    Q_ENUM(Role)
    // How urgent a bill is by its age: its tile's colour.
    enum Level { Calm, Attention, Late };
    Q_ENUM(Level)

    explicit OrderTiles(QObject *parent = nullptr);

    // Shows `orders` with their ages as of `now`.
    void show(const std::vector<HeldOrder> &orders, const QDateTime &now);

    // "just now", "{} min" or "{} h {} min" for a bill open this long.
    static QString ageText(int64_t openForMs);
    static Level level(int64_t openForMs);
};
