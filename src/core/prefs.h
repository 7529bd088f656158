#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

// The preference store: typed values under lower_snake_case keys, kept in one
// JSON file that is rewritten atomically on every change. A damaged file is
// moved aside and the store starts empty, so the till still starts. A file
// that exists but cannot be read (locked, no permission) is never written
// over: opening it throws, and the store refuses every change until a later
// open succeeds.
class Prefs {
public:
    enum class Type { Bool, Int, Double, String, StringList };

    // Made once by start-up; tests make their own. instance() is that object.
    Prefs();
    static Prefs &instance();

    // The file in the per-user config folder, opened on first use.
    static QString defaultPath();

    // Loads the store from `path`. Throws UserError when the file exists but
    // cannot be read.
    void open(const QString &path);
    QString path() const;
    // Where a damaged file was moved on the last open; empty when none was.
    QString setAsidePath() const;

    bool contains(const QString &key) const;
    std::optional<Type> typeOf(const QString &key) const;
    std::map<QString, Type> entries() const;

    std::optional<bool> getBool(const QString &key) const;
    std::optional<int64_t> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    bool boolOr(const QString &key, bool fallback) const { return getBool(key).value_or(fallback); }
    int64_t intOr(const QString &key, int64_t fallback) const { return getInt(key).value_or(fallback); }
    double doubleOr(const QString &key, double fallback) const { return getDouble(key).value_or(fallback); }
    QString stringOr(const QString &key, const QString &fallback) const
    {
        return getString(key).value_or(fallback);
    }

    // Each setter writes the file before it returns and throws UserError when
    // the file cannot be written; the value in memory has changed by then.
    void setBool(const QString &key, bool value);
    void setInt(const QString &key, int64_t value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void remove(const QString &key);
    void clear();

    // Several changes written in one step: the setters called while a batch
    // is open change memory only, `commit` writes the file once. A batch left
    // without a commit (or whose write fails) puts the old values back.
    class Batch
    {
    public:
        explicit Batch(Prefs &prefs);
        ~Batch();
        void commit();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Prefs &m_prefs;
        bool m_done = false;
    };

    ~Prefs();

private:
    void _ensureOpen() const;
    void _ensureWritable() const;
    void _write() const;

    struct Data;
    std::unique_ptr<Data> d;
};
