#include "prefs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtDebug>

#include <nlohmann/json.hpp>

#include "user_error.h"

using Json = nlohmann::ordered_json;

struct Prefs::Data {
    QString path;
    QString setAside;
    bool opened = false;
    Json values = Json::object();
};

namespace {

std::string key8(const QString &key)
{
    return key.toStdString();
}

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

} // namespace

Prefs::Prefs() : d(std::make_unique<Data>()) {}
Prefs::~Prefs() = default;

Prefs &Prefs::instance()
{
    static Prefs prefs;
    return prefs;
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
    d->opened = true;

    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Preferences file %s could not be read: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!doc.is_discarded() && wellFormed(doc)) {
        d->values = std::move(doc);
        return;
    }
    // Keep the damaged file for whoever wants to look at it, and start afresh.
    const QString aside = path + QStringLiteral(".damaged-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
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
    _ensureOpen();
    d->values[key8(key)] = value;
    _write();
}

void Prefs::setInt(const QString &key, int64_t value)
{
    _ensureOpen();
    d->values[key8(key)] = value;
    _write();
}

void Prefs::setDouble(const QString &key, double value)
{
    _ensureOpen();
    d->values[key8(key)] = value;
    _write();
}

void Prefs::setString(const QString &key, const QString &value)
{
    _ensureOpen();
    d->values[key8(key)] = value.toStdString();
    _write();
}

void Prefs::setStringList(const QString &key, const QStringList &value)
{
    _ensureOpen();
    Json list = Json::array();
    for (const QString &item : value)
        list.push_back(item.toStdString());
    d->values[key8(key)] = std::move(list);
    _write();
}

void Prefs::remove(const QString &key)
{
    _ensureOpen();
    if (d->values.erase(key8(key)) > 0)
        _write();
}

void Prefs::clear()
{
    _ensureOpen();
    d->values = Json::object();
    _write();
}

void Prefs::_write() const
{
    // QSaveFile writes a temporary file, syncs it and renames it over the old
    // one, so a crash at any moment leaves either the old or the new file.
    QDir().mkpath(QFileInfo(d->path).absolutePath());
    QSaveFile file(d->path);
    const std::string text = d->values.dump(2);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        throw UserError(QStringLiteral("The settings could not be saved to %1: %2")
                            .arg(QDir::toNativeSeparators(d->path), file.errorString()));
    }
}
