/*
 * Turns held bills into tile rows with finished texts. show() builds the full set each time, and
 * the label serves as the key by which the base class matches old rows to new ones. Age text and
 * urgency come from the same open time, so they agree within a tile.
 */
#include "order_tiles.h"

#include "app_config.h"
#include "i18n.h"

OrderTiles::OrderTiles(QObject *parent)
    : KeyedRows({ { LabelRole, "label" }, { SeatsRole, "seats" }, { TotalRole, "total" }, { AgeRole, "age" },
                    { LevelRole, "level" }, { KitchenRole, "kitchen" } },
        parent)
{
}

void OrderTiles::show(const std::vector<HeldOrder> &orders, const QDateTime &now)
{
    std::vector<Row> rows;
    for (const HeldOrder &order : orders) {
        const int64_t openFor = order.openForMs(now);
        rows.push_back({ order.label,
            { { LabelRole, order.label },
                { SeatsRole,
                    order.seats ? t(QStringLiteral("{} seats"), { qlonglong(*order.seats) }) : QString() },
                { TotalRole, AppConfig::formatMoney(order.totalCents) }, { AgeRole, ageText(openFor) },
                { LevelRole, int(level(openFor)) }, { KitchenRole, order.sentToKitchenAt.has_value() } } });
    }
    _replaceRows(std::move(rows));
}

QString OrderTiles::ageText(int64_t openForMs)
{
    // Whole minutes, rounded down: 59999 ms is still "just now", and 125 minutes become "2 h 5
    // min".
    const int64_t minutes = openForMs / 60000;
    if (minutes < 1)
        return t(QStringLiteral("just now"));
    if (minutes < 60)
        return t(QStringLiteral("{} min"), { QString::number(minutes) });
    return t(QStringLiteral("{} h {} min"), { QString::number(minutes / 60), QString::number(minutes % 60) });
}

OrderTiles::Level OrderTiles::level(int64_t openForMs)
{
    const int64_t minutes = openForMs / 60000;
    // 19 minutes is Calm, 20 to 59 is Attention, and 60 or more is Late.
    return minutes < 20 ? Calm : minutes < 60 ? Attention : Late;
}
