#pragma once

#include <optional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "cart.h"
#include "held_orders.h"
#include "models/category.h"
#include "product_entry.h"
#include "product_tiles.h"
#include "screen_work.h"

#include "tables_model.h"

// The sell screen: the catalogue as tiles filtered by a search and a
// category, the bill being rung up, holding it and opening held bills. All
// of it reads the local database; only a catalogue refresh asks the server.
class PosModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Cart *cart READ cart CONSTANT)
    Q_PROPERTY(ProductTiles *products READ products CONSTANT)
    Q_PROPERTY(ProductEntry *entry READ entry CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    // The chips: "All" first, then each category; each with name and selected.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // While a catalogue download runs (the one after signing in too): what
    // it has brought so far, shown while the grid is still empty.
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadChanged)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY downloadChanged)
    Q_PROPERTY(int heldCount READ heldCount NOTIFY heldCountChanged)
    Q_PROPERTY(bool tables READ tables NOTIFY wordsChanged)
    Q_PROPERTY(QString title READ title NOTIFY wordsChanged)
    Q_PROPERTY(QString heldButtonText READ heldButtonText NOTIFY wordsChanged)
    // The bill bar: "3 items" and the total with the currency.
    Q_PROPERTY(QString itemsText READ itemsText NOTIFY wordsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY wordsChanged)
    // The hold dialog's title and field label.
    Q_PROPERTY(QString holdTitle READ holdTitle NOTIFY wordsChanged)
    Q_PROPERTY(QString holdFieldLabel READ holdFieldLabel NOTIFY wordsChanged)

public:
    static constexpr int kSearchDelayMs = 250;

    explicit PosModel(QObject *parent = nullptr);
    ~PosModel() override;

    Cart *cart() { return &m_cart; }
    ProductTiles *products() { return &m_products; }
    ProductEntry *entry() { return &m_entry; }
    QString searchText() const { return m_searchText; }
    QVariantList categories() const;
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing.busy(); }
    bool downloading() const;
    QString downloadText() const;
    int heldCount() const { return m_heldCount; }
    bool tables() const;
    QString title() const;
    QString heldButtonText() const;
    QString itemsText() const;
    QString totalText() const;
    QString holdTitle() const;
    QString holdFieldLabel() const;
    bool searchPending() const { return m_searchTimer.isActive(); }

    // Reloads products, categories and the held count.
    Q_INVOKABLE void load();
    // The field's text changed: search again once typing pauses.
    Q_INVOKABLE void setSearchText(const QString &text);
    Q_INVOKABLE void clearSearch();
    // Enter in the field: an exact barcode or SKU puts that product in the
    // cart; anything else leaves the text to the search.
    Q_INVOKABLE void submitSearch(const QString &text);
    Q_INVOKABLE void chooseCategory(int chip);
    Q_INVOKABLE void addProductAt(int row);
    Q_INVOKABLE void refreshFromServer();

    // The label the hold dialog starts with: the bill's own table, or the
    // first free table number in a shop with tables, or nothing.
    Q_INVOKABLE QString holdLabelSuggestion();
    // Holds the bill under `label` (trimmed; blank holds nothing). A label
    // that holds another bill is not taken over: `holdTaken` asks first.
    Q_INVOKABLE void hold(const QString &label);
    // The cashier's answer to `holdTaken`: hold under another label (the
    // hold dialog opens again, with a free one), add this bill to the held
    // one, replace the held one, or leave everything as it is.
    Q_INVOKABLE void holdElsewhere();
    Q_INVOKABLE void addToHeld();
    Q_INVOKABLE void replaceHeld();
    Q_INVOKABLE void keepBillOnScreen();
    // The cashier chose a held bill on the tables screen: it opens at once,
    // or after `confirmReplace` when a bill is in progress.
    Q_INVOKABLE void chooseHeld(TablesModel *tables, int index);
    Q_INVOKABLE void openChosenHeld();
    Q_INVOKABLE void dropChosenHeld();
    // Checkout closed; `completed` when the sale was taken.
    Q_INVOKABLE void checkoutClosed(bool completed);

signals:
    void searchTextChanged();
    void categoriesChanged();
    void loadingChanged();
    void refreshingChanged();
    void downloadChanged();
    void heldCountChanged();
    void wordsChanged();
    // The search field takes the keyboard again.
    void focusSearch();
    // Opening a held bill would replace the bill in progress: ask first, saying so in `message`.
    void confirmReplace(const QString &message);
    // `label` already holds a bill: ask what to do, saying so (with its total) in `message`.
    void holdTaken(const QString &message);
    // Ask for a label again, starting with `suggestion`.
    void askHoldLabel(const QString &suggestion);

private:
    void _onEntryFinished();
    void _openHeld(const HeldOrder &order);
    // Holds `cart` (the bill on the screen, or it added to a held bill) and clears the screen.
    bool _holdAs(const QString &label, const Cart &cart, HeldOrderRepo::WhenTaken whenTaken);
    std::optional<QString> _openedFrom() const;
    QString _freeLabelLike(const QString &label);
    [[nodiscard]] QCoro::Task<> _refreshFromServer();
    void _setLoading(bool value);

    Cart m_cart;
    ProductTiles m_products;
    ProductEntry m_entry;
    QString m_searchText;
    std::vector<Category> m_categories;
    std::optional<int64_t> m_categoryFilter;
    bool m_loading = true;
    ScreenWork m_refreshing { this, &PosModel::refreshingChanged };
    int m_heldCount = 0;
    QTimer m_searchTimer;
    // A scanned product is in entry: reload when it is in the cart.
    bool m_reloadAfterEntry = false;
    std::optional<HeldOrder> m_chosenHeld;
    // The label the cashier chose that holds another bill, while asked.
    std::optional<QString> m_takenLabel;
};
