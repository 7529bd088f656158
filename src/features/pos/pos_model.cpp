/*
 * Runs the sell screen: finds products by search text, category or barcode, passes the chosen one
 * to the product entry that fills the cart, and moves bills between the screen and the held
 * orders. load() is the common refresh, called after anything that may change the products,
 * categories or number of held bills. Holding and opening can each stop for a question; the
 * pending label or order is kept in a member until the cashier's answer calls back. Whichever
 * answer comes, a bill leaves the screen only after it has been stored or its replacement has been
 * read.
 */
#include "pos_model.h"

#include <set>

#include <QPointer>
#include <QtDebug>

#include "app_config.h"
#include "i18n.h"
#include "notifier.h"
#include "open_bill.h"
#include "repo/catalog_repo.h"
#include "session.h"
#include "shop_type.h"
#include "sync.h"
#include "tables_model.h"
#include "user_error.h"

PosModel::PosModel(QObject *parent)
    : QObject(parent)
    , m_entry(&m_cart)
{
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(kSearchDelayMs);
    connect(&m_searchTimer, &QTimer::timeout, this, &PosModel::load);
    connect(&m_entry, &ProductEntry::finished, this, &PosModel::_onEntryFinished);
    connect(&m_cart, &Cart::changed, this, &PosModel::wordsChanged);
    // The download after signing in (or any other) shows up without a tap.
    connect(&Sync::instance(), &Sync::catalogueChanged, this, &PosModel::load);
    connect(&Sync::instance(), &Sync::catalogueProgressChanged, this, &PosModel::downloadChanged);
    // Language and shop type change only the wording, so the texts are announced again without
    // reading the catalogue.
    const auto retell = [this] {
        m_products.retell();
        emit categoriesChanged();
        emit wordsChanged();
        emit downloadChanged();
    };
    connect(&I18n::instance(), &I18n::currentChanged, this, retell);
    connect(&Shop::instance(), &Shop::currentChanged, this, retell);
    OpenBill::attach(&m_cart);
    load();
}

PosModel::~PosModel()
{
    // Done in the destructor's body, while `m_cart` still exists; members are destroyed after it.
    OpenBill::detach(&m_cart);
}

QVariantList PosModel::categories() const
{
    QVariantList chips;
    if (m_categories.empty())
        return chips;
    // "All" takes position 0 and moves each category up by one, which chooseCategory() undoes.
    chips.append(QVariantMap { { QStringLiteral("name"), t(QStringLiteral("All")) },
        { QStringLiteral("selected"), !m_categoryFilter.has_value() } });
    for (const Category &category : m_categories)
        chips.append(QVariantMap { { QStringLiteral("name"), category.name },
            { QStringLiteral("selected"), m_categoryFilter == category.id } });
    return chips;
}

bool PosModel::tables() const
{
    return Shop::instance().current().tables;
}

QString PosModel::title() const
{
    if (!m_cart.table())
        return t(QStringLiteral("Sell"));
    const QString label = *m_cart.table();
    // With tables the label "4" shows as "Table 4", otherwise as it stands. Trimming removes the
    // space that an empty label would leave.
    return (tables() ? t(QStringLiteral("Table {}"), { label }) : label).trimmed();
}

QString PosModel::heldButtonText() const
{
    return t(tables() ? QStringLiteral("Tables") : QStringLiteral("Held bills"));
}

QString PosModel::itemsText() const
{
    // Counts the bill's lines, not units: three of one product on one line are "1 item".
    const int lines = m_cart.lineCount();
    return t(lines == 1 ? QStringLiteral("{} item") : QStringLiteral("{} items"), { lines });
}

QString PosModel::totalText() const
{
    return AppConfig::formatMoney(m_cart.totalCents());
}

QString PosModel::holdTitle() const
{
    return t(tables() ? QStringLiteral("Table number") : QStringLiteral("Hold this bill as"));
}

QString PosModel::holdFieldLabel() const
{
    return t(tables() ? QStringLiteral("Table") : QStringLiteral("Name or reference"));
}

void PosModel::load()
{
    _setLoading(true);
    try {
        // Everything is read before the rows are replaced, so a failed read leaves the products on
        // the screen as they were.
        std::vector<Product> found = CatalogRepo::instance().products(m_categoryFilter, m_searchText);
        m_categories = CatalogRepo::instance().categories();
        const int held = int(HeldOrderRepo::instance().count());
        m_products.show(std::move(found));
        emit categoriesChanged();
        if (held != m_heldCount) {
            m_heldCount = held;
            emit heldCountChanged();
        }
    } catch (const std::exception &error) {
        qWarning("Reading the catalogue failed: %s", error.what());
        Notifier::instance().notify(
            t(QStringLiteral("The products on this till could not be read. Try again; if it keeps failing, "
                             "restart the till.")));
    }
    _setLoading(false);
}

void PosModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    // Starting a running timer begins its delay again, so typing quickly leads to one search after
    // the last key, not one for each.
    m_searchTimer.start();
}

void PosModel::clearSearch()
{
    // A search still waiting would otherwise load the same list a second time.
    m_searchTimer.stop();
    m_searchText.clear();
    emit searchTextChanged();
    load();
}

void PosModel::submitSearch(const QString &text)
{
    const QString code = text.trimmed();
    if (code.isEmpty() || m_entry.busy())
        return;
    std::optional<Product> product;
    // A failed lookup or an unknown code leaves the typed text and its timer alone.
    if (!tellingFailures([&] { product = CatalogRepo::instance().byBarcode(code); }) || !product)
        return; // the search delay still shows what the text finds
    m_searchTimer.stop();
    m_searchText.clear();
    emit searchTextChanged();
    // The list still shows the old search until the entry ends and _onEntryFinished() reloads it.
    // The flag is set before start(), so it also counts if the entry finishes within that call.
    m_reloadAfterEntry = true;
    m_entry.start(*product);
}

void PosModel::chooseCategory(int chip)
{
    // The number of categories is itself a valid chip because of "All" in front: with three
    // categories, chip 3 is `m_categories[2]`.
    if (chip < 0 || chip > int(m_categories.size()))
        return;
    if (chip == 0)
        m_categoryFilter.reset();
    else
        m_categoryFilter = m_categories[size_t(chip - 1)].id;
    load();
}

void PosModel::addProductAt(int row)
{
    const Product *product = m_products.at(row);
    if (!product || m_entry.busy())
        return;
    m_entry.start(*product);
}

void PosModel::_onEntryFinished()
{
    if (m_reloadAfterEntry) {
        m_reloadAfterEntry = false;
        load();
    }
    emit focusSearch();
}

void PosModel::refreshFromServer()
{
    m_refreshing.run([this] { return _refreshFromServer(); });
}

bool PosModel::downloading() const
{
    return Sync::instance().catalogueProgress().has_value();
}

QString PosModel::downloadText() const
{
    const std::optional<int> written = Sync::instance().catalogueProgress();
    if (!written)
        return {};
    // No value means no download is running, while 0 means one has begun without any products
    // written yet.
    if (*written == 0)
        return t(QStringLiteral("Fetching the catalogue…"));
    return t(QStringLiteral("Fetching the catalogue… {} products so far"), { qlonglong(*written) });
}

QCoro::Task<> PosModel::_refreshFromServer()
{
    // The screen may be closed during the download, so `self` is checked before the object is used
    // again.
    QPointer<PosModel> self(this);
    try {
        co_await Sync::instance().pullCatalogue();
    } catch (...) {
        if (self)
            Notifier::instance().notify(userMessage(std::current_exception()));
    }
    // Reloads after a failed download too, so the list shows whatever the till holds by then.
    if (self)
        load();
}

QString PosModel::holdLabelSuggestion()
{
    // A bill that already has a label is offered the same one again. Otherwise only shops with
    // tables get a suggestion, and the rest start from an empty field.
    if (m_cart.table() && !m_cart.table()->isEmpty())
        return *m_cart.table();
    if (!tables())
        return QString();
    std::optional<QString> suggestion;
    // Without the list of held bills there is nothing to suggest; the cashier types one.
    tellingFailures([&] { suggestion = suggestedTable(HeldOrderRepo::instance().all()); });
    return suggestion.value_or(QString());
}

std::optional<QString> PosModel::_openedFrom() const
{
    const std::optional<QString> &table = m_cart.table();
    return table && !table->isEmpty() ? table : std::nullopt;
}

void PosModel::hold(const QString &label)
{
    const QString trimmed = label.trimmed();
    if (m_cart.isEmpty() || trimmed.isEmpty())
        return;
    std::optional<HeldOrder> there;
    if (!tellingFailures([&] { there = HeldOrderRepo::instance().find(trimmed); }))
        return;
    // A bill opened from "4" may go back to "4" without a question, but "5" asks if a bill is
    // there. A bill with no label of its own has no value here, which differs from any label, so
    // every occupied one asks.
    if (there && trimmed != _openedFrom()) {
        // Remembered for the cashier's answer; each of the four answers takes it out again.
        m_takenLabel = trimmed;
        const QString name = tables() ? t(QStringLiteral("Table")) + QLatin1Char(' ') + trimmed : trimmed;
        emit holdTaken(t(QStringLiteral("{} already has a bill of {} on hold."),
            { name, AppConfig::formatMoney(there->totalCents) }));
        return;
    }
    _holdAs(trimmed, m_cart, HeldOrderRepo::WhenTaken::Refuse);
}

// `cart` is either the screen's bill or that bill joined with a held one. In both cases its
// contents are then on hold, so the screen's cart is emptied.
bool PosModel::_holdAs(const QString &label, const Cart &cart, HeldOrderRepo::WhenTaken whenTaken)
{
    const bool held = tellingFailures([&] {
        nlohmann::ordered_json payload = cart.toJson();
        payload["table"] = label.toStdString();
        const QString cashier = Session::instance().userName();
        // The label the bill was opened from is read from `m_cart`, even when `cart` is a joined
        // bill, so this has to happen before the clear below.
        HeldOrderRepo::instance().hold(label, cashier.isEmpty() ? std::nullopt : std::optional(cashier),
            payload, cart.totalCents(), _openedFrom(), whenTaken);
    });
    if (!held) {
        load();
        return false; // the bill stays on the screen
    }
    m_cart.clear();
    load();
    Notifier::instance().notify(tables() ? t(QStringLiteral("Held against table {}"), { label })
                                         : t(QStringLiteral("Held as {}"), { label }));
    emit focusSearch();
    return true;
}

QString PosModel::_freeLabelLike(const QString &label)
{
    std::vector<HeldOrder> held;
    tellingFailures([&] { held = HeldOrderRepo::instance().all(); });
    bool number = false;
    label.toInt(&number);
    // At a shop with tables a number is answered with a suggested table, since "4 2" would not
    // name one. Other labels get a counter: "Ali" leads to "Ali 2", then "Ali 3".
    if (tables() && number)
        return suggestedTable(held).value_or(QString());
    std::set<QString> labels;
    for (const HeldOrder &order : held)
        labels.insert(order.label);
    for (int n = 2;; ++n) {
        const QString candidate = label + QLatin1Char(' ') + QString::number(n);
        if (!labels.contains(candidate))
            return candidate;
    }
}

void PosModel::holdElsewhere()
{
    if (!m_takenLabel)
        return;
    // Taking the label out while reading it makes a second answer to the same question do nothing.
    const QString label = *std::exchange(m_takenLabel, std::nullopt);
    emit askHoldLabel(_freeLabelLike(label));
}

void PosModel::addToHeld()
{
    if (!m_takenLabel || m_cart.isEmpty())
        return;
    const QString label = *std::exchange(m_takenLabel, std::nullopt);
    Cart together;
    const bool read = tellingFailures([&] {
        // Read again, because the held bill may have changed or gone while the question was open.
        const std::optional<HeldOrder> there = HeldOrderRepo::instance().find(label);
        if (!there)
            throw UserError(t(QStringLiteral("That held bill is no longer there.")));
        // The two bills are joined in a separate cart, so a failure at either step leaves both the
        // held bill and the screen as they were.
        together.loadJson(there->cart);
        together.addBill(m_cart);
    });
    if (read)
        _holdAs(label, together, HeldOrderRepo::WhenTaken::Update);
    else
        emit focusSearch();
}

void PosModel::replaceHeld()
{
    if (!m_takenLabel)
        return;
    const QString label = *std::exchange(m_takenLabel, std::nullopt);
    _holdAs(label, m_cart, HeldOrderRepo::WhenTaken::Replace);
}

void PosModel::keepBillOnScreen()
{
    m_takenLabel.reset();
    emit focusSearch();
}

void PosModel::chooseHeld(TablesModel *tables, int index)
{
    const HeldOrder *order = tables ? tables->orderAt(index) : nullptr;
    if (!order)
        return;
    if (m_cart.isEmpty()) {
        _openHeld(*order);
        return;
    }
    // A copy, since the tables' model may refresh its orders before the cashier answers.
    m_chosenHeld = *order;
    emit confirmReplace(
        t(QStringLiteral("Opening {} will replace what is on the screen now."), { order->label }));
}

void PosModel::openChosenHeld()
{
    if (!m_chosenHeld)
        return;
    const HeldOrder order = *std::exchange(m_chosenHeld, std::nullopt);
    _openHeld(order);
}

void PosModel::dropChosenHeld()
{
    m_chosenHeld.reset();
    emit focusSearch();
}

void PosModel::_openHeld(const HeldOrder &order)
{
    // A payload that cannot be read leaves the bill on the screen as it was.
    if (tellingFailures([&] { m_cart.loadJson(order.cart); }))
        m_cart.setTable(order.label);
    load();
    emit focusSearch();
}

void PosModel::checkoutClosed(bool completed)
{
    if (completed) {
        // Storing the sale already removed its held bill and emptied the cart.
        m_cart.clear();
        // Brings the number of held bills up to date, in case the sale came from one.
        load();
    }
    emit focusSearch();
}

void PosModel::_setLoading(bool value)
{
    // load() calls this at its start and end, and listeners hear only real changes.
    if (m_loading == value)
        return;
    m_loading = value;
    emit loadingChanged();
}
