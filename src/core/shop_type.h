#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One kind of business: what the screens offer and what they call things.
class ShopType {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(bool tables MEMBER tables CONSTANT)
    Q_PROPERTY(bool kitchenTicket MEMBER kitchenTicket CONSTANT)
    Q_PROPERTY(bool sizes MEMBER sizes CONSTANT)
    Q_PROPERTY(bool weighed MEMBER weighed CONSTANT)
    Q_PROPERTY(bool expiry MEMBER expiry CONSTANT)
    Q_PROPERTY(bool serials MEMBER serials CONSTANT)
    Q_PROPERTY(bool appointments MEMBER appointments CONSTANT)
    Q_PROPERTY(bool delivery MEMBER delivery CONSTANT)
    Q_PROPERTY(bool tips MEMBER tips CONSTANT)
    Q_PROPERTY(QString customerWord MEMBER customerWord CONSTANT)
    Q_PROPERTY(QString saleWord MEMBER saleWord CONSTANT)
    Q_PROPERTY(bool cashRounding MEMBER cashRounding CONSTANT)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString customerTerm READ customerTerm)

public:
    QString id;
    QString label;
    QString icon; // file name under qrc:/icons/shop/
    bool tables = false;
    bool kitchenTicket = false;
    bool sizes = false;
    bool weighed = false;
    bool expiry = false;
    bool serials = false;
    bool appointments = false;
    bool delivery = false;
    bool tips = false;
    QString customerWord;
    QString saleWord;
    bool cashRounding = true;

    QString name() const;         // the label, translated
    QString customerTerm() const; // the customer word, translated

    bool operator==(const ShopType &other) const { return id == other.id; }

    // The 28 types in the order the choosers show them.
    static const std::vector<ShopType> &all();
};

// The shop type of this device, observable.
class Shop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ShopType current READ current NOTIFY currentChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY currentChanged)

public:
    // Made once, by AppServices; instance() is that object.
    ~Shop() override;
    static Shop &instance();
    static Shop *create(class QQmlEngine *, class QJSEngine *);

    const ShopType &current() const { return *m_current; }
    QString currentId() const { return m_current->id; }

    void load();
    void set(const ShopType &type);
    // For screens: a failure to store the choice is told, not thrown.
    Q_INVOKABLE void setById(const QString &id);
    Q_INVOKABLE bool isChosen() const;
    Q_INVOKABLE QVariantList types() const;
    // Where the type with this id stands in `types()`; 0 when there is none.
    Q_INVOKABLE static int indexOf(const QString &id);

    static const ShopType &byId(const QString &id);
    static std::optional<QString> idForAccount(const QString &businessType, const QString &retailCategory);
    void applyAccountDefault(const QString &businessType, const QString &retailCategory);

signals:
    void currentChanged();

private:
    // Private, so that QML asks create() for this object instead of making one.
    Shop();
    friend class AppServices;
    const ShopType *m_current;
};

QString shopTypeSummary(const ShopType &type);
