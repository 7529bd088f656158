#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The home screen's tabs: chosen by the account's features, labelled in the
// current language, the people tab named after the shop type's customers.
class HomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each tab: key ("sell", "business", "people", "files"), label, icon.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(QStringList keys READ keys NOTIFY tabsChanged)
    // Every tab's label by key, also for the screens' own titles.
    Q_PROPERTY(QVariantMap labels READ labels NOTIFY tabsChanged)
    // Whether the account offers each tab: only the offered tabs' screens exist.
    Q_PROPERTY(bool offersSell READ offersSell NOTIFY tabsChanged)
    Q_PROPERTY(bool offersBusiness READ offersBusiness NOTIFY tabsChanged)
    Q_PROPERTY(bool offersPeople READ offersPeople NOTIFY tabsChanged)
    Q_PROPERTY(bool offersFiles READ offersFiles NOTIFY tabsChanged)
    // The tab the user last chose; it stays chosen while its tab is hidden.
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged)
    // The tab actually shown: the chosen one, or the first when it is hidden.
    Q_PROPERTY(QString currentKey READ currentKey NOTIFY selectionChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY selectionChanged)
    // Where the shown tab's screen sits among all tab screens, which keep a
    // fixed place (`screenKeys`) whether or not the account shows their tab.
    Q_PROPERTY(int screenIndex READ screenIndex NOTIFY selectionChanged)
    Q_PROPERTY(QStringList screenKeys READ screenKeys CONSTANT)

public:
    explicit HomeModel(QObject *parent = nullptr);

    QVariantList tabs() const;
    QStringList keys() const { return m_keys; }
    QString selectedKey() const { return m_selectedKey; }
    QString currentKey() const;
    int currentIndex() const;
    int screenIndex() const { return int(screenKeys().indexOf(currentKey())); }
    static QStringList screenKeys();
    static QString labelFor(const QString &key);
    QVariantMap labels() const;
    bool offersSell() const { return m_keys.contains(QLatin1String("sell")); }
    bool offersBusiness() const { return m_keys.contains(QLatin1String("business")); }
    bool offersPeople() const { return m_keys.contains(QLatin1String("people")); }
    bool offersFiles() const { return m_keys.contains(QLatin1String("files")); }

    Q_INVOKABLE void select(const QString &key);

    static QStringList keysForAccount();
    static QString peopleLabel();

signals:
    void tabsChanged();
    void selectionChanged();

private:
    void _rebuild();

    QStringList m_keys;
    QString m_selectedKey = QStringLiteral("sell");
};
