#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QTranslator;

// The three languages, in the order the pickers show them.
class Lang {
    Q_GADGET
public:
    enum Value { en, si, ta };
    Q_ENUM(Value)

    static QString code(Value lang);
    static QString nativeName(Value lang);
    static QString englishName(Value lang);
};

// The chosen language, observable; the translation table behind `t`.
class I18n : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Lang::Value current READ current NOTIFY currentChanged)
    Q_PROPERTY(QString code READ code NOTIFY currentChanged)
    // The three languages in picker order: code, nativeName, englishName.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)

public:
    // Made once, by AppServices; instance() is that object.
    ~I18n() override;
    static I18n &instance();
    static I18n *create(class QQmlEngine *, class QJSEngine *);

    Lang::Value current() const { return m_current; }
    static Lang::Value lang() { return instance().current(); }
    QString code() const { return Lang::code(m_current); }

    void load();
    void set(Lang::Value lang);
    // For screens: a failure to store the choice is told, not thrown.
    Q_INVOKABLE void setCode(const QString &code);
    static Lang::Value fromCode(const QString &code);
    static QVariantList languages();

    // The translation of `key` in `lang`, or a null string when there is none.
    static QString lookup(const QString &key, Lang::Value lang);
    // Every key of the table, in table order.
    static QStringList keys();

    // For QML: the same as `t`.
    Q_INVOKABLE QString tr(const QString &text, const QVariantList &args = {}) const;

    // Serves qsTr() from the same table; install it on the application.
    QTranslator *translator();

signals:
    void currentChanged();

private:
    // Private, so that QML asks create() for this object instead of making one.
    I18n();
    friend class AppServices;
    Lang::Value m_current = Lang::en;
    QTranslator *m_translator = nullptr;
};

// Translates `text` into the current language and fills its "{}" in order.
QString t(const QString &text, const QVariantList &args = {});
