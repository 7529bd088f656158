#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "held_orders.h"
#include "order_tiles.h"
#include "screen_work.h"

// The tables / held-bills screen: the held bills as tiles, oldest first, with
// their age, the count and sum along the bottom. Ages are those of the last
// load; nothing refreshes on its own.
class TablesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The sentence shown when the held bills could not be read; empty otherwise.
    Q_PROPERTY(QString errorString READ errorString NOTIFY changed)
    Q_PROPERTY(OrderTiles *orders READ orders CONSTANT)
    Q_PROPERTY(bool tables READ tables NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString footerText READ footerText NOTIFY changed)
    // Held bills whose last kitchen ticket did not print: each label and the sentence saying why.
    Q_PROPERTY(QVariantList unprinted READ unprinted NOTIFY changed)
    // A kitchen ticket is being printed again.
    Q_PROPERTY(bool printing READ printing NOTIFY changed)

public:
    explicit TablesModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString errorString() const { return m_errorString; }
    OrderTiles *orders() { return &m_tiles; }
    bool tables() const;
    QString title() const;
    QString emptyText() const;
    QString footerText() const;
    QVariantList unprinted() const;
    bool printing() const { return m_printing.busy(); }

    Q_INVOKABLE void load();
    // Prints the kitchen ticket of the held bill `label` again.
    Q_INVOKABLE void printKitchenAgain(const QString &label);
    // The held bill of the tile at `index`.
    const HeldOrder *orderAt(int index) const;

signals:
    void changed();

private:
    [[nodiscard]] QCoro::Task<> _printKitchenAgain(HeldOrder order);
    void _showTiles();

    bool m_loading = true;
    ScreenWork m_printing { this, &TablesModel::changed };
    // Label and the print journal's reason, for bills whose last ticket did not print.
    std::vector<std::pair<QString, QString>> m_unprinted;
    QString m_errorString;
    std::vector<HeldOrder> m_orders;
    QDateTime m_loadedAt;
    OrderTiles m_tiles;
};

// The label a new held bill is offered: in a shop with tables the smallest
// table number from 1 to 99 not yet held; none when all are, or without tables.
std::optional<QString> suggestedTable(const std::vector<HeldOrder> &held);
