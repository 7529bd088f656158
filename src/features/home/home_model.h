#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The home screen's tabs: chosen by the account's features, labelled in the
// current language, the people tab named after the shop type's customers.
class HomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each tab: key ("sell", "business", "people", "files"), label, icon.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(QStringList keys READ keys NOTIFY tabsChanged)
    // The tab the user last chose; it stays chosen while its tab is hidden.
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged)
    // The tab actually shown: the chosen one, or the first when it is hidden.
    Q_PROPERTY(QString currentKey READ currentKey NOTIFY selectionChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY selectionChanged)

public:
    explicit HomeModel(QObject *parent = nullptr);

    QVariantList tabs() const;
    QStringList keys() const { return m_keys; }
    QString selectedKey() const { return m_selectedKey; }
    QString currentKey() const;
    int currentIndex() const;

    Q_INVOKABLE void select(const QString &key);

    static QStringList keysForAccount();
    static QString peopleLabel();
    static QString labelFor(const QString &key);

signals:
    void tabsChanged();
    void selectionChanged();

private:
    void _rebuild();

    QStringList m_keys;
    QString m_selectedKey = QStringLiteral("sell");
};
