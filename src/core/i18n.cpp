/*
 * Translates by looking up the English text itself as the key in a table read from the resources
 * on first use. `lookup` returns a null string when there is nothing to show, and its callers then
 * keep the English: `t` for C++ and QML text, the Qt translator for qsTr. Both ask the single
 * registered I18n object for the current language, so that object must exist before anything is
 * translated. The choice is restored by `load` and stored by `set`.
 */
#include "i18n.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QQmlEngine>
#include <QTranslator>
#include <QVariantMap>

#include "notifier.h"
#include "prefs.h"
#include "service_slot.h"

namespace {

struct Entry {
    QString si;
    QString ta;
};

struct Table {
    QHash<QString, Entry> entries;
    QStringList order;
};

// Read once from the resource.
const Table &table()
{
    // If the resource cannot be opened, the empty table is kept for the whole run and every text
    // stays English.
    static const Table loaded = [] {
        Table tbl;
        QFile file(QStringLiteral(":/i18n/translations.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("The translation table is missing from the resources.");
            return tbl;
        }
        // The three cells can be indexed without a check because `parseRows` drops rows of any
        // other width.
        for (const QStringList &cells : I18n::parseRows(file.readAll())) {
            tbl.order << cells[0];
            tbl.entries.insert(cells[0], Entry{cells[1], cells[2]});
        }
        return tbl;
    }();
    return loaded;
}

} // namespace

QList<QStringList> I18n::parseRows(const QByteArray &tsv)
{
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(tsv);
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A checkout with Windows line ends must not put a CR into every Tamil text.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Empty cells are kept by the split, so a row ending in a tab still has three cells, with
        // an empty Tamil one.
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != 3) {
            qWarning().noquote() << "A row of the translation table is not key, Sinhala, Tamil:" << line;
            continue;
        }
        rows << cells;
    }
    return rows;
}

namespace
{

class TableTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class reports itself empty until a translation file is loaded into it, and Qt
    // announces no language change when an empty translator is installed. The texts here come from
    // the table, so no file is ever loaded.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        // A null result tells Qt to show the English text.
        return I18n::lookup(QString::fromUtf8(sourceText), I18n::lang());
    }
};

} // namespace

QString Lang::code(Value lang)
{
    switch (lang) {
    case si: return QStringLiteral("si");
    case ta: return QStringLiteral("ta");
    case en: break;
    }
    return QStringLiteral("en");
}

QString Lang::nativeName(Value lang)
{
    switch (lang) {
    case si: return QStringLiteral("සිංහල");
    case ta: return QStringLiteral("தமிழ்");
    case en: break;
    }
    return QStringLiteral("English");
}

QString Lang::englishName(Value lang)
{
    switch (lang) {
    case si: return QStringLiteral("Sinhala");
    case ta: return QStringLiteral("Tamil");
    case en: break;
    }
    return QStringLiteral("English");
}

namespace
{
// Filled by the constructor and cleared by the destructor, so `instance()` finds the object just
// for its lifetime.
ServiceSlot<I18n> registered;
} // namespace

I18n::I18n()
{
    registered.set(this);
}

I18n::~I18n()
{
    registered.clear(this);
}

I18n &I18n::instance()
{
    return registered.get("I18n");
}

I18n *I18n::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take the singleton it gets from `create` as its own and
    // delete it, although C++ owns it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void I18n::load()
{
    // A missing preference gives an empty code, which `fromCode` reads as English. Nothing is
    // written back here.
    const Lang::Value stored = fromCode(Prefs::instance().stringOr(QStringLiteral("lang"), QString()));
    if (stored != m_current) {
        m_current = stored;
        emit currentChanged();
    }
}

void I18n::set(Lang::Value lang)
{
    if (lang != m_current) {
        m_current = lang;
        emit currentChanged();
    }
    // Stored even when the language did not change, and after the signal: if storing fails, the
    // screens already show the new language for this run.
    Prefs::instance().setString(QStringLiteral("lang"), Lang::code(lang));
}

void I18n::setCode(const QString &code)
{
    tellingFailures([&] { set(fromCode(code)); });
}

QVariantList I18n::languages()
{
    QVariantList list;
    for (Lang::Value lang : { Lang::en, Lang::si, Lang::ta })
        list << QVariantMap { { QStringLiteral("code"), Lang::code(lang) },
            { QStringLiteral("nativeName"), Lang::nativeName(lang) },
            { QStringLiteral("englishName"), Lang::englishName(lang) } };
    return list;
}

Lang::Value I18n::fromCode(const QString &code)
{
    if (code == QLatin1String("si"))
        return Lang::si;
    if (code == QLatin1String("ta"))
        return Lang::ta;
    return Lang::en;
}

QString I18n::lookup(const QString &key, Lang::Value lang)
{
    // The keys are the English texts, so English needs no entry.
    if (lang == Lang::en)
        return QString();
    const auto &entries = table().entries;
    auto it = entries.constFind(key);
    if (it == entries.constEnd())
        return QString();
    const QString &value = lang == Lang::si ? it->si : it->ta;
    // An untranslated cell is an empty string, but callers test for null; passing it on as it is
    // would show a blank in place of the English.
    return value.isEmpty() ? QString() : value;
}

QStringList I18n::keys()
{
    return table().order;
}

QString I18n::tr(const QString &text, const QVariantList &args) const
{
    return t(text, args);
}

QTranslator *I18n::translator()
{
    // Made on the first request and reused. As a child of this object it is deleted with it.
    if (!m_translator)
        m_translator = new TableTranslator(this);
    return m_translator;
}

QString t(const QString &text, const QVariantList &args)
{
    QString working = I18n::lookup(text, I18n::lang());
    if (working.isNull())
        working = text;
    // Each argument takes the first "{}" still standing: "{} min ago" with 5 gives "5 min ago".
    // Surplus arguments are ignored, and placeholders without an argument stay in the text.
    for (const QVariant &arg : args) {
        const qsizetype at = working.indexOf(QLatin1String("{}"));
        if (at < 0)
            break;
        working.replace(at, 2, arg.toString());
    }
    return working;
}
