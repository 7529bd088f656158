#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

// A copy of every active product's name, SKU and barcode, held in memory in
// name order, that answers a search exactly as LIKE would. A text of one or
// two characters is one the trigram index cannot hold, and SQLite answers it
// by walking the names, which for a text few products hold means reading
// every one of them; a text in a thousand products has the index hand over
// all thousand to be read and sorted. The copy is scanned in name order and
// stops when the page is full, in well under a millisecond either way.
//
// The copy is trusted only while the catalogue is as it was when the copy
// was made. Until a new one is made, `find` declines and the caller asks
// SQLite. A new copy is read a page at a time with the event loop running
// between, so making it never holds the window.
class SearchCopy : public QObject
{
    Q_OBJECT
public:
    explicit SearchCopy(QObject *parent = nullptr);

    // Whether `text` is one the copy answers: not empty, and none of LIKE's
    // "%" or "_" nor a NUL in it.
    static bool answers(const QString &text);

    // The ids of the first `limit` active products (all when `limit` is
    // negative), of `categoryId` when given, whose name, SKU or barcode holds
    // `text` as LIKE finds it (ASCII letters in either case), by name and
    // then id. Nothing for a text it does not answer, and nothing while there
    // is no up-to-date copy: a new one is then made shortly.
    std::optional<std::vector<int64_t>> find(
        const QString &text, std::optional<int64_t> categoryId, int64_t limit);

    // Starts making a new copy unless one is on its way; `ready` follows
    // when it is in use.
    void refresh();
    bool isCurrent() const;

signals:
    void ready();

private:
    // What the copy was made from: the opened file, this connection's
    // changes to the catalogue, and any other connection's commits. (No
    // member initialisers in these: clang cannot default-construct a nested
    // struct that has them inside its enclosing class; `emplace()` zeroes.)
    struct Generation {
        int openings;
        int64_t changes;
        int64_t dataVersion;
        bool operator==(const Generation &) const = default;
    };
    struct Entry {
        int64_t id;
        std::optional<int64_t> categoryId;
        size_t end; // its texts run from the previous entry's end to here
    };
    struct Copy {
        Generation made;
        std::string texts; // name, SKU and barcode, each ended by a NUL
        std::vector<Entry> entries;
        QString lastName; // where the next page starts, while it is being read
        int64_t lastId;
    };

    static std::optional<Generation> _generation();
    void _readPage();

    std::optional<Copy> m_copy;
    std::optional<Copy> m_making;
    QTimer m_soon;
    QTimer m_nextPage;
};
