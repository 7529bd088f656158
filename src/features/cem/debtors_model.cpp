/*
 * Keeps the debtors read from this till's database and, apart from them, a set of ticked customer
 * ids, and shows both to a view through the model's roles. Only load() replaces the list;
 * refresh() reaches it through catalogueChanged when the download works and calls it directly when
 * it does not. A reminder run takes two calls: prepareReminders() copies the ticked customers and
 * words the question, then sendReminders() hands that copy to a coroutine that texts them in turn.
 * Ticks are held by id, not by row, so they survive a reload that reorders the list.
 */
#include "debtors_model.h"

#include <exception>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include "app_config.h"
#include "i18n.h"
#include "notifier.h"
#include "platform/file_sharing.h"
#include "repo/customer_repo.h"
#include "services/doc_store.h"
#include "services/exports.h"
#include "services/sms.h"
#include "shop_type.h"
#include "sync.h"
#include "user_error.h"

namespace
{

// How the confirmation says the messages will leave.
QString channelNote(SmsChannel channel)
{
    switch (channel) {
    case SmsChannel::gateway:
        return t(QStringLiteral("Sent through the shop's SMS gateway."));
    case SmsChannel::deviceSim:
        return t(QStringLiteral("Sent from this computer's SIM."));
    case SmsChannel::deviceApp:
        return t(QStringLiteral("Opened in the Messages app, one at a time."));
    }
    // Reached only by a value outside the three cases; the note in prepareReminders() then ends
    // after its line break.
    return QString();
}

} // namespace

DebtorsModel::DebtorsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(&I18n::instance(), &I18n::currentChanged, this, [this] {
        // On an empty list the last row would be -1, which gives no valid index, so the signal is
        // skipped.
        if (!m_debtors.empty())
            emit dataChanged(index(0), index(count() - 1), { PhoneRole });
        emit listChanged();
        emit selectionChanged();
    });
    connect(&Shop::instance(), &Shop::currentChanged, this, &DebtorsModel::listChanged);
    // A catalogue download brings the server's dues.
    connect(&Sync::instance(), &Sync::catalogueChanged, this, &DebtorsModel::load);
}

int DebtorsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant DebtorsModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() also rejects a row past the end, which the unchecked [] below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Customer &customer = m_debtors[size_t(index.row())];
    switch (role) {
    case NameRole:
    case Qt::DisplayRole:
        return customer.name;
    case PhoneRole:
        return hasPhone(customer) ? *customer.phone : t(QStringLiteral("No phone number on file"));
    case AmountRole:
        return AppConfig::formatMoney(customer.dueCents);
    case HasPhoneRole:
        return hasPhone(customer);
    case TickedRole:
        return m_selected.contains(customer.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> DebtorsModel::roleNames() const
{
    return { { NameRole, "name" }, { PhoneRole, "phone" }, { AmountRole, "amount" },
        { HasPhoneRole, "hasPhone" }, { TickedRole, "ticked" } };
}

QString DebtorsModel::title() const
{
    return Shop::instance().current().customerTerm();
}

bool DebtorsModel::hasPhone(const Customer &customer)
{
    // A number of nothing but spaces counts as none, so such a customer can be neither ticked nor
    // texted.
    return customer.phone && !customer.phone->trimmed().isEmpty();
}

QString DebtorsModel::countText() const
{
    return t(QStringLiteral("{} customers owing"), { count() });
}

QString DebtorsModel::totalText() const
{
    int64_t total = 0;
    // Adds up the listed rows only, so debts beyond the kLimit customers asked for are not in the
    // total.
    for (const Customer &customer : m_debtors)
        total += customer.dueCents;
    return AppConfig::formatMoney(total);
}

QString DebtorsModel::remindText() const
{
    return t(QStringLiteral("Remind {}"), { selectedCount() });
}

void DebtorsModel::load()
{
    std::vector<Customer> debtors;
    try {
        // Read into a local first, so a throw leaves m_debtors untouched and the rest of load()
        // still runs, which also ends the loading state.
        debtors = CustomerRepo::instance().withDues(kLimit);
    } catch (...) {
        // The list stays as it was; the cashier hears why instead of a spinner for ever.
        Notifier::instance().notify(userMessage(std::current_exception()));
        debtors = m_debtors;
    }
    beginResetModel();
    m_debtors = std::move(debtors);
    // Ticks stay on those still listed; someone who paid up drops out of the run.
    std::set<int64_t> listed;
    for (const Customer &customer : m_debtors)
        listed.insert(customer.id);
    const size_t before = m_selected.size();
    // With ticks 3, 7 and 9 and only 3 and 9 still listed, the set shrinks from three to two and
    // selectionChanged follows; if nobody drops out, the signal is not sent.
    std::erase_if(m_selected, [&](int64_t id) { return !listed.contains(id); });
    endResetModel();
    emit listChanged();
    if (m_selected.size() != before)
        emit selectionChanged();
    if (m_loading) {
        m_loading = false;
        emit loadingChanged();
    }
}

void DebtorsModel::refresh()
{
    m_refreshing.run([this] { return _refresh(); });
}

QCoro::Task<> DebtorsModel::_refresh()
{
    // The model can be destroyed while the download is awaited, so `this` is used afterwards only
    // if the pointer is still set.
    QPointer<DebtorsModel> self(this);
    bool pulled = false;
    try {
        co_await Sync::instance().pullCatalogue();
        pulled = true;
    } catch (...) {
        // Offline or refused: the list shows this till's copy.
    }
    // A download that worked has already reloaded the list (catalogueChanged).
    if (self && !pulled)
        self->load();
}

void DebtorsModel::toggle(int row)
{
    // Ticks are frozen during a run because _remind() clears them all at its end, which would lose
    // one made meanwhile.
    if (row < 0 || row >= count() || m_sending.busy())
        return;
    const Customer &customer = m_debtors[size_t(row)];
    if (!hasPhone(customer))
        return;
    // erase() returns how many ids it removed: 1 means the row was ticked and now is not, 0 means
    // it has to be added.
    if (!m_selected.erase(customer.id))
        m_selected.insert(customer.id);
    emit dataChanged(index(row), index(row), { TickedRole });
    emit selectionChanged();
}

void DebtorsModel::call(int row)
{
    if (row < 0 || row >= count())
        return;
    const std::optional<QString> number = Sms::normalise(m_debtors[size_t(row)].phone);
    if (!number)
        return;
    FileSharing &platform = FileSharing::instance();
    if (!platform.openUrl(QUrl(QStringLiteral("tel:+") + *number)))
        Notifier::instance().notify(platform.errorString());
}

void DebtorsModel::exportCsv()
{
    m_exporting.run([] { return _exportCsv(); });
}

QCoro::Task<> DebtorsModel::_exportCsv()
{
    auto making = Exports::instance().duesCsvOnWorker();
    const SavedFile file = co_await making;
    DocStore::instance().tellSaved(file);
}

bool DebtorsModel::prepareReminders()
{
    // Emptied first, so when nobody qualifies a later sendReminders() finds nothing left from an
    // earlier question.
    m_prepared.clear();
    for (const Customer &customer : m_debtors) {
        // The phone is checked again because a reload may have removed it since the tick: with
        // five ticked and one such customer, the question says four.
        if (m_selected.contains(customer.id) && hasPhone(customer))
            m_prepared.push_back(customer);
    }
    if (m_prepared.empty())
        return false;
    m_question = t(QStringLiteral("Send {} reminders?"), { qlonglong(m_prepared.size()) });
    m_note = t(QStringLiteral("Each customer gets one message about what they owe.")) + QLatin1Char('\n')
        + channelNote(Sms::instance().defaultChannel());
    emit remindersPrepared();
    return true;
}

void DebtorsModel::sendReminders()
{
    if (m_sending.busy() || m_prepared.empty())
        return;
    // The exchange empties m_prepared, so one confirmation cannot start two runs, and the
    // coroutine owns its list even if load() replaces m_debtors meanwhile.
    m_sending.run([this] { return _remind(std::exchange(m_prepared, {})); });
}

QCoro::Task<> DebtorsModel::_remind(std::vector<Customer> customers)
{
    QPointer<DebtorsModel> self(this);
    int sent = 0;
    int failed = 0;
    for (const Customer &customer : customers) {
        SmsResult result;
        try {
            Sms &sms = Sms::instance();
            result = co_await sms.send(sms.paymentDue(customer.dueCents, customer.name),
                customer.phone.value_or(QString()),
                QStringLiteral("customer:") + QString::number(customer.id));
        } catch (...) {
            // Not the channel but this till (its database): stop, and keep the
            // ticks of this customer and those not reached yet.
            const std::exception_ptr error = std::current_exception();
            if (!self)
                co_return;
            // Customers are handled in order, so the first sent + failed entries are the finished
            // ones: after 3 sent and 1 failed, entries 0 to 3 lose their ticks and entry 4, where
            // the exception came, keeps its own.
            for (int i = 0; i < sent + failed; ++i)
                m_selected.erase(customers[size_t(i)].id);
            _ticksChanged();
            Notifier::instance().notify(userMessage(error));
            co_return;
        }
        // The screen closed (signed out): the rest of the run is dropped.
        if (!self)
            co_return;
        if (result.ok)
            ++sent;
        else
            ++failed;
    }
    // Customers whose message failed lose their ticks too; the closing notice only counts them.
    m_selected.clear();
    _ticksChanged();
    Notifier::instance().notify(failed > 0
            ? t(QStringLiteral("{} sent, {} did not go through"), { sent, failed })
            : t(QStringLiteral("{} sent"), { sent }));
}

void DebtorsModel::_ticksChanged()
{
    if (!m_debtors.empty())
        emit dataChanged(index(0), index(count() - 1), { TickedRole });
    emit selectionChanged();
}
