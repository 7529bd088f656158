#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/sale.h"
#include "screen_work.h"

// The sales stored on this till, newest first (the newest 100), with which of
// them still wait to reach the server; optionally only those.
class SalesHistoryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Only the sales still waiting to sync; setting it reloads.
    Q_PROPERTY(bool onlyUnsynced READ onlyUnsynced WRITE setOnlyUnsynced NOTIFY onlyUnsyncedChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LocalIdRole = Qt::UserRole + 1, ReferenceRole, SubtitleRole, TotalRole, SyncedRole };

    explicit SalesHistoryModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_loading; }
    bool onlyUnsynced() const { return m_onlyUnsynced; }
    void setOnlyUnsynced(bool only);
    int count() const { return int(m_sales.size()); }

    Q_INVOKABLE void load();
    // Sends the outbox now and reloads once that pass has finished.
    Q_INVOKABLE void syncNow();
    // The local id of the sale on `row`; -1 when there is none.
    Q_INVOKABLE qint64 localIdAt(int row) const;

    // The date, then the customer's name when there is one, then the payment method as stored.
    static QString subtitle(const Sale &sale);

signals:
    void loadingChanged();
    void onlyUnsyncedChanged();
    void countChanged();

private:
    // "3 Mar, 09:05": day, English month abbreviation, 24-hour time.
    static QString _when(const QDateTime &time);
    [[nodiscard]] QCoro::Task<> _syncNow();
    void _setLoading(bool loading);

    std::vector<Sale> m_sales;
    bool m_loading = true;
    bool m_onlyUnsynced = false;
    ScreenWork m_syncing { this };
};
