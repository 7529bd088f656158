/*
 * Feeds the history list from a vector of sales that load() reads in one go and swaps in under a
 * model reset. Changing the filter and finishing a sync both end in load(), so the rows are
 * replaced as a whole and never edited singly. A failed read ends in an empty list and a notice. A
 * row leads to its sale through the local id, with -1 standing for none.
 */
#include "sales_history_model.h"

#include <exception>

#include <QLocale>
#include <QPointer>

#include "app_config.h"
#include "date_words.h"
#include "i18n.h"
#include "notifier.h"
#include "repo/sales_repo.h"
#include "sync.h"
#include "user_error.h"
#include "value_words.h"

SalesHistoryModel::SalesHistoryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int SalesHistoryModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant SalesHistoryModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that are invalid, out of range or from another model, so the vector
    // access below needs no check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Sale &sale = m_sales[size_t(index.row())];
    switch (role) {
    case LocalIdRole:
        return qlonglong(sale.localId.value_or(-1));
    case ReferenceRole:
    case Qt::DisplayRole:
        return sale.reference();
    case SubtitleRole:
        return subtitle(sale);
    case TotalRole:
        return AppConfig::formatMoney(sale.totalCents);
    case SyncedRole:
        return sale.syncedAt.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> SalesHistoryModel::roleNames() const
{
    // These names replace Qt's default ones, so QML delegates see just these five; the display
    // role is still answered by number.
    return { { LocalIdRole, "localId" }, { ReferenceRole, "reference" }, { SubtitleRole, "subtitle" },
        { TotalRole, "total" }, { SyncedRole, "synced" } };
}

void SalesHistoryModel::setOnlyUnsynced(bool only)
{
    if (m_onlyUnsynced == only)
        return;
    // Set before load(), which reads the flag to choose what to fetch.
    m_onlyUnsynced = only;
    emit onlyUnsyncedChanged();
    load();
}

void SalesHistoryModel::load()
{
    _setLoading(true);
    std::vector<Sale> sales;
    try {
        sales = SalesRepo::instance().recent(100, m_onlyUnsynced);
    } catch (...) {
        // The list stays empty; the cashier hears why instead of a spinner for ever.
        Notifier::instance().notify(userMessage(std::current_exception()));
    }
    // The vector changes only between the two reset calls, so views never see rows that don't
    // match it. The count is announced afterwards, since count() reads the new vector.
    beginResetModel();
    m_sales = std::move(sales);
    endResetModel();
    emit countChanged();
    _setLoading(false);
}

void SalesHistoryModel::syncNow()
{
    m_syncing.runAlongside([this] { return _syncNow(); }, t(QStringLiteral("Sending sales to the server")));
}

QCoro::Task<> SalesHistoryModel::_syncNow()
{
    // The model may be gone by the time the sync pass ends.
    QPointer<SalesHistoryModel> self(this);
    std::exception_ptr failure;
    try {
        co_await Sync::instance().drain();
    } catch (...) {
        // Held back so that the reload comes first; it is then rethrown to whatever runs the task,
        // even when the model is gone.
        failure = std::current_exception();
    }
    // What did go through shows as synced even when the pass stopped part-way.
    if (self)
        load();
    if (failure)
        std::rethrow_exception(failure);
}

qint64 SalesHistoryModel::localIdAt(int row) const
{
    if (row < 0 || row >= count())
        return -1;
    return m_sales[size_t(row)].localId.value_or(-1);
}

QString SalesHistoryModel::_when(const QDateTime &time)
{
    return DateWords::shown(time, QStringLiteral("d MMM, HH:mm"));
}

QString SalesHistoryModel::subtitle(const Sale &sale)
{
    const QString dot = QStringLiteral(" · ");
    // With a customer this reads "3 Mar, 09:05 · name · method"; a missing or empty name drops out
    // together with its dot.
    QString text = _when(sale.createdAt);
    if (sale.customerName && !sale.customerName->isEmpty())
        text += dot + *sale.customerName;
    return text + dot + ValueWords::paymentMethod(sale.method);
}

void SalesHistoryModel::_setLoading(bool loading)
{
    // The flag starts as true, so the first load() announces only the change to false.
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}
