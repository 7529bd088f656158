/*
 * Keeps typed settings in memory as one JSON object and mirrors it to a file. The first use opens
 * the default file unless open was called before; getters then answer from memory. A change first
 * passes _ensureWritable, then alters the object, then calls _write, which replaces the whole
 * file, or does nothing while a Batch is open. A file that open could not read blocks changes, so
 * an empty store cannot replace it.
 */
#include "prefs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

#include <nlohmann/json.hpp>

#include "clock.h"
#include "i18n.h"
#include "service_slot.h"
#include "user_error.h"

using Json = nlohmann::ordered_json;

// The state shared by Prefs and its Batch. `values` stays an object holding only the kinds
// typeOfJson knows, with arrays made of strings; entries and getStringList rely on that without
// checking again.
struct Prefs::Data {
    QString path;
    QString setAside;
    bool opened = false;
    bool unreadable = false;
    bool batching = false;
    // There is room for one copy only, so batches must not be nested: a second one would overwrite
    // what the first has to restore.
    Json beforeBatch;
    Json values = Json::object();
};

namespace {

std::string key8(const QString &key)
{
    return key.toStdString();
}

// Tells 1 (Int) from 1.0 (Double) by how the number is stored. An array counts as StringList
// without a look at its items, which wellFormed checks; null and nested objects have no type here.
std::optional<Prefs::Type> typeOfJson(const Json &v)
{
    if (v.is_boolean())
        return Prefs::Type::Bool;
    if (v.is_number_integer())
        return Prefs::Type::Int;
    if (v.is_number_float())
        return Prefs::Type::Double;
    if (v.is_string())
        return Prefs::Type::String;
    if (v.is_array())
        return Prefs::Type::StringList;
    return std::nullopt;
}

// One unsuitable value condemns the whole document: {"a": 1, "b": null} fails, and open then sets
// the file aside, "a" included. An empty object passes.
bool wellFormed(const Json &doc)
{
    if (!doc.is_object())
        return false;
    for (const auto &[key, value] : doc.items()) {
        if (!typeOfJson(value))
            return false;
        if (value.is_array())
            for (const auto &item : value)
                if (!item.is_string())
                    return false;
    }
    return true;
}

ServiceSlot<Prefs> registered;
} // namespace

Prefs::Prefs()
    : d(std::make_unique<Data>())
{
    registered.set(this);
}

Prefs::~Prefs()
{
    registered.clear(this);
}

Prefs &Prefs::instance()
{
    return registered.get("Prefs");
}

QString Prefs::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/preferences.json");
}

void Prefs::open(const QString &path)
{
    d->path = path;
    d->setAside.clear();
    d->values = Json::object();
    // Set before the file is touched, so that after a failed open the getters find an empty store
    // instead of trying, and throwing, again.
    d->opened = true;
    d->unreadable = false;

    QFile file(path);
    // A missing file is a normal first start: the store is empty and writable, and the first
    // change creates the file.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Locked or not ours to read: the settings are in there, so nothing
        // may be written over them from an empty store.
        d->unreadable = true;
        throw UserError(t(QStringLiteral("The settings file {} could not be read: {}"),
            { QDir::toNativeSeparators(path), file.errorString() }));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        // Locked part-way (a scanner, a backup tool): what came is not the
        // file, so it is neither trusted nor set aside.
        d->unreadable = true;
        throw UserError(t(QStringLiteral("The settings file {} could not be read: {}"),
            { QDir::toNativeSeparators(path), file.errorString() }));
    }
    // Windows does not rename a file that is still open, so it is closed before it may be moved
    // aside.
    file.close();

    Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!doc.is_discarded() && wellFormed(doc)) {
        d->values = std::move(doc);
        return;
    }
    // Keep the damaged file for whoever wants to look at it, and start afresh.
    const QString aside
        = path + QStringLiteral(".damaged-") + Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFile::rename(path, aside))
        d->setAside = aside;
    qWarning("Preferences file %s was damaged and was moved to %s", qPrintable(path),
             qPrintable(aside));
}

QString Prefs::path() const
{
    _ensureOpen();
    return d->path;
}

QString Prefs::setAsidePath() const
{
    return d->setAside;
}

void Prefs::_ensureOpen() const
{
    // Opening is put off until first use, even by const getters, so the first of them can throw
    // the UserError of open.
    if (!d->opened)
        const_cast<Prefs *>(this)->open(defaultPath());
}

bool Prefs::contains(const QString &key) const
{
    _ensureOpen();
    return d->values.contains(key8(key));
}

std::optional<Prefs::Type> Prefs::typeOf(const QString &key) const
{
    _ensureOpen();
    auto it = d->values.find(key8(key));
    if (it == d->values.end())
        return std::nullopt;
    return typeOfJson(*it);
}

std::map<QString, Prefs::Type> Prefs::entries() const
{
    _ensureOpen();
    std::map<QString, Type> all;
    for (const auto &[key, value] : d->values.items())
        all.emplace(QString::fromStdString(key), *typeOfJson(value));
    return all;
}

std::optional<bool> Prefs::getBool(const QString &key) const
{
    _ensureOpen();
    auto it = d->values.find(key8(key));
    if (it == d->values.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

std::optional<int64_t> Prefs::getInt(const QString &key) const
{
    _ensureOpen();
    auto it = d->values.find(key8(key));
    if (it == d->values.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<int64_t>();
}

std::optional<double> Prefs::getDouble(const QString &key) const
{
    _ensureOpen();
    auto it = d->values.find(key8(key));
    // Integers are accepted too: a stored 3 reads as 3.0 here although typeOf says Int. getInt is
    // stricter and gives nothing for 3.0.
    if (it == d->values.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

std::optional<QString> Prefs::getString(const QString &key) const
{
    _ensureOpen();
    auto it = d->values.find(key8(key));
    if (it == d->values.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string &>());
}

std::optional<QStringList> Prefs::getStringList(const QString &key) const
{
    _ensureOpen();
    auto it = d->values.find(key8(key));
    if (it == d->values.end() || !it->is_array())
        return std::nullopt;
    QStringList list;
    for (const auto &item : *it)
        list << QString::fromStdString(item.get<std::string>());
    return list;
}

void Prefs::setBool(const QString &key, bool value)
{
    // Comes before the change, so a refused setter leaves the value in memory as it was. The other
    // setters keep the same order.
    _ensureWritable();
    d->values[key8(key)] = value;
    _write();
}

void Prefs::setInt(const QString &key, int64_t value)
{
    _ensureWritable();
    d->values[key8(key)] = value;
    _write();
}

void Prefs::setDouble(const QString &key, double value)
{
    _ensureWritable();
    d->values[key8(key)] = value;
    _write();
}

void Prefs::setString(const QString &key, const QString &value)
{
    _ensureWritable();
    d->values[key8(key)] = value.toStdString();
    _write();
}

void Prefs::setStringList(const QString &key, const QStringList &value)
{
    _ensureWritable();
    Json list = Json::array();
    for (const QString &item : value)
        list.push_back(item.toStdString());
    d->values[key8(key)] = std::move(list);
    _write();
}

void Prefs::remove(const QString &key)
{
    _ensureWritable();
    // Removing a key that is not there leaves the file untouched.
    if (d->values.erase(key8(key)) > 0)
        _write();
}

void Prefs::clear()
{
    _ensureWritable();
    d->values = Json::object();
    _write();
}

void Prefs::_ensureWritable() const
{
    _ensureOpen();
    if (d->unreadable)
        throw UserError(
            t(QStringLiteral("The settings were not saved: the settings file {} could not be read, so "
                             "it is left as it is."),
                { QDir::toNativeSeparators(d->path) }));
}

Prefs::Batch::Batch(Prefs &prefs)
    : m_prefs(prefs)
{
    // Throws before anything is altered. The destructor does not run for a constructor that threw,
    // so batching must not be on yet.
    m_prefs._ensureWritable();
    m_prefs.d->beforeBatch = m_prefs.d->values;
    m_prefs.d->batching = true;
}

Prefs::Batch::~Batch()
{
    if (m_done)
        return;
    // Only memory has to be restored, as nothing was written meanwhile: a value of 1 set to 2 in
    // the batch is 1 again, and the file never held the 2.
    m_prefs.d->values = std::move(m_prefs.d->beforeBatch);
    m_prefs.d->batching = false;
}

void Prefs::Batch::commit()
{
    // Has to be off before _write, which would otherwise return without writing.
    m_prefs.d->batching = false;
    try {
        m_prefs._write();
    } catch (...) {
        m_prefs.d->values = std::move(m_prefs.d->beforeBatch);
        // Set after a failure as well: the old values have just been moved out of beforeBatch, and
        // the destructor would otherwise put the emptied copy in place of the settings.
        m_done = true;
        throw;
    }
    m_done = true;
}

void Prefs::_write() const
{
    if (d->batching)
        return;
    // QSaveFile writes a temporary file, syncs it and renames it over the old
    // one, so a crash at any moment leaves either the old or the new file.
    QDir().mkpath(QFileInfo(d->path).absolutePath());
    QSaveFile file(d->path);
    const std::string text = d->values.dump(2);
    // The steps stop at the first failure. Without a successful commit QSaveFile discards its
    // temporary file, so a full disk leaves the old settings file whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        throw UserError(t(QStringLiteral("The settings could not be saved to {}: {}"),
            { QDir::toNativeSeparators(d->path), file.errorString() }));
    }
}
