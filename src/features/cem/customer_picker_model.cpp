#include "customer_picker_model.h"

#include <QPointer>
#include <QTextBoundaryFinder>
#include <QUuid>
#include <QVariantMap>
#include <nlohmann/json.hpp>

#include "i18n.h"
#include "network/api.h"
#include "notifier.h"
#include "repo/customer_repo.h"
#include "shop_type.h"
#include "sync.h"
#include "user_error.h"

namespace
{

using Json = nlohmann::ordered_json;

// The customer in the server's answer: its "customer" member when it has one,
// else the answer itself; nothing when that is not an object.
std::optional<Customer> customerIn(const Json &answer)
{
    if (!answer.is_object())
        return std::nullopt;
    const Json &customer = answer.contains("customer") ? answer.at("customer") : answer;
    if (!customer.is_object())
        return std::nullopt;
    return Customer::fromJson(customer);
}

// Makes the customer on the server and keeps it in the local table. While the
// server cannot be reached the same body waits in the outbox, and the customer
// comes back with id 0 and is not stored here. A refusal reaches the caller.
QCoro::Task<std::optional<Customer>> create(QString name, QString phone)
{
    const Json body = { { "name", name.toStdString() }, { "phone", phone.toStdString() } };
    // The queued copy carries the same key: a customer whose answer was lost
    // is made once.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        const Json answer
            = co_await Api::instance().post(QStringLiteral("/customers"), body, std::nullopt, key);
        std::optional<Customer> made = customerIn(answer);
        if (made)
            CustomerRepo::instance().replaceAll({ *made });
        co_return made;
    } catch (const ApiException &error) {
        if (!error.offline())
            throw;
    }
    Sync::instance().enqueue(QStringLiteral("customer"), body, key);
    Notifier::instance().notify(t(QStringLiteral("Saved on this computer — it will be created on sync")));
    Customer queued;
    queued.name = name;
    queued.phone = phone;
    co_return queued;
}

} // namespace

CustomerPickerModel::CustomerPickerModel(QObject *parent)
    : QObject(parent)
{
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(kSearchDelayMs);
    connect(&m_searchTimer, &QTimer::timeout, this, &CustomerPickerModel::_search);
    const auto retell = [this] {
        emit wordsChanged();
        emit customersChanged();
    };
    connect(&I18n::instance(), &I18n::currentChanged, this, retell);
    connect(&Shop::instance(), &Shop::currentChanged, this, retell);
    _search();
}

QString CustomerPickerModel::title() const
{
    return Shop::instance().current().customerTerm();
}

QVariantList CustomerPickerModel::customers() const
{
    QVariantList rows;
    for (const Customer &customer : m_customers) {
        const bool hasPhone = customer.phone && !customer.phone->isEmpty();
        rows.append(QVariantMap { { QStringLiteral("badge"), badgeOf(customer.name) },
            { QStringLiteral("name"), customer.name },
            { QStringLiteral("phone"), hasPhone ? *customer.phone : t(QStringLiteral("No phone number")) } });
    }
    return rows;
}

QString CustomerPickerModel::badgeOf(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // A letter with its vowel sign (கீ, කා) is one letter to the reader.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, trimmed);
    return trimmed.left(letters.toNextBoundary());
}

void CustomerPickerModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_searchTimer.start();
}

void CustomerPickerModel::pick(int row)
{
    if (row < 0 || row >= int(m_customers.size()))
        return;
    _choose(m_customers[size_t(row)]);
}

void CustomerPickerModel::addCustomer(const QString &name, const QString &phone)
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return;
    const QString trimmedPhone = phone.trimmed();
    m_work.run([this, trimmedName, trimmedPhone] { return _add(trimmedName, trimmedPhone); });
}

void CustomerPickerModel::_search()
{
    m_searchTimer.stop();
    tellingFailures([this] { m_customers = CustomerRepo::instance().search(m_searchText); });
    emit customersChanged();
}

QCoro::Task<> CustomerPickerModel::_add(QString name, QString phone)
{
    QPointer<CustomerPickerModel> self(this);
    std::optional<Customer> made;
    try {
        std::optional<Customer> answer = co_await create(name, phone);
        made = std::move(answer);
    } catch (...) {
        // The server's refusal, or a failure to store: the picker stays open.
        Notifier::instance().notify(userMessage(std::current_exception()));
    }
    // The customer is made or queued even when the picker was closed meanwhile.
    if (self && made)
        _choose(std::move(*made));
}

void CustomerPickerModel::_choose(Customer customer)
{
    m_chosen = std::move(customer);
    emit picked();
}
