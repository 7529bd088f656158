/*
 * Works out which tabs the account gets and which one is shown. Session changes go through
 * `_rebuild`, which replaces `m_keys` only when the list differs. Language and shop type touch
 * just the labels, which are composed on each read, so `tabsChanged` is enough for them. The
 * user's choice is kept apart from the offered keys, and `currentKey` reconciles the two.
 */
#include "home_model.h"

#include <QVariantMap>

#include "i18n.h"
#include "open_bill.h"
#include "session.h"
#include "shop_type.h"

HomeModel::HomeModel(QObject *parent) : QObject(parent), m_keys(keysForAccount())
{
    connect(&Session::instance(), &Session::revisionChanged, this, &HomeModel::_rebuild);
    connect(&Session::instance(), &Session::accountChanged, this, &HomeModel::_rebuild);
    // The labels are words of the current language and shop type.
    connect(&I18n::instance(), &I18n::currentChanged, this, &HomeModel::tabsChanged);
    connect(&Shop::instance(), &Shop::currentChanged, this, &HomeModel::tabsChanged);
}

QStringList HomeModel::screenKeys()
{
    // `screenIndex` counts positions in this list, so its order must match the order of the
    // screens that use it.
    return { QStringLiteral("sell"), QStringLiteral("business"), QStringLiteral("people"),
        QStringLiteral("files") };
}

QStringList HomeModel::keysForAccount()
{
    // "business" and "files" are added without a condition, so the list is never empty and
    // `currentKey` has a first tab to fall back on.
    const Session &session = Session::instance();
    QStringList keys;
    if (session.hasAny())
        keys << QStringLiteral("sell");
    keys << QStringLiteral("business");
    if (session.has(QStringLiteral("crm_basic")))
        keys << QStringLiteral("people");
    keys << QStringLiteral("files");
    return keys;
}

QString HomeModel::peopleLabel()
{
    // The shop's word is matched untranslated and picks a whole plural to translate; an unknown
    // word gives "Customers".
    const QString word = Shop::instance().current().customerWord;
    if (word == QLatin1String("Guest"))
        return t(QStringLiteral("Guests"));
    if (word == QLatin1String("Patient"))
        return t(QStringLiteral("Patients"));
    if (word == QLatin1String("Client"))
        return t(QStringLiteral("Clients"));
    return t(QStringLiteral("Customers"));
}

QString HomeModel::labelFor(const QString &key)
{
    if (key == QLatin1String("sell"))
        return t(QStringLiteral("Sell"));
    if (key == QLatin1String("business"))
        return t(QStringLiteral("Business"));
    if (key == QLatin1String("people"))
        return peopleLabel();
    // Any key not matched above ends here, so a new tab needs its own case.
    return t(QStringLiteral("Files"));
}

QVariantMap HomeModel::labels() const
{
    QVariantMap map;
    for (const QString &key : screenKeys())
        map.insert(key, labelFor(key));
    return map;
}

QVariantList HomeModel::tabs() const
{
    QVariantList list;
    for (const QString &key : m_keys)
        list << QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), labelFor(key)}};
    return list;
}

QString HomeModel::currentKey() const
{
    // With "people" chosen and `crm_basic` lost, the first offered tab is shown, "sell" or else
    // "business". When the feature returns, "people" is shown again, because the choice was not
    // overwritten.
    return m_keys.contains(m_selectedKey) ? m_selectedKey : m_keys.value(0);
}

int HomeModel::currentIndex() const
{
    return int(m_keys.indexOf(currentKey()));
}

void HomeModel::select(const QString &key)
{
    // Compared with the chosen key, not the shown one: while the choice is hidden, picking the
    // fallback tab still counts as a new choice.
    if (key == m_selectedKey || !m_keys.contains(key))
        return;
    m_selectedKey = key;
    emit selectionChanged();
}

void HomeModel::_rebuild()
{
    const QStringList keys = keysForAccount();
    if (keys == m_keys)
        return;
    // The sell screen is about to go: its bill is held first, never dropped.
    if (offersSell() && !keys.contains(QLatin1String("sell")))
        OpenBill::hold(OpenBill::Reason::SellingTurnedOff);
    // Assigned only after the bill is held, since `offersSell` above has to read the old keys.
    m_keys = keys;
    emit tabsChanged();
    // The shown tab and its index depend on `m_keys`, so they can move although the user chose
    // nothing.
    emit selectionChanged();
}
