/*
 * Holds the documents of the chosen kind and the folder's size for the screen. `load` is where
 * both are read, and choosing a kind, removing and pruning all end in it. `m_rows` is a view built
 * from `m_documents`, so the two are replaced together. Actions find their document by id in
 * `m_documents` and run inside `tellingFailures`, while `load` catches its own errors and offers a
 * retry.
 */
#include "files_model.h"

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>
#include <QtDebug>

#include "clock.h"
#include "db.h"
#include "i18n.h"
#include "notifier.h"
#include "repo/document_repo.h"
#include "services/doc_store.h"
#include "user_error.h"
#include "value_words.h"

namespace
{

struct KindChoice {
    const char *kind; // nullptr: every kind
    const char *label;
};

// The filter chips, in the order shown.
constexpr KindChoice kKinds[] = {
    { nullptr, "All" },
    { "receipt", "Receipts" },
    { "invoice", "Invoices" },
    { "report", "Reports" },
    { "backup", "Backups" },
};
// The bound for `m_kindIndex`: `chooseKind` refuses anything outside it, so `load` can index
// `kKinds` unchecked.
constexpr int kKindCount = int(std::size(kKinds));

// Deletes the file when it is still there and no other record holds it
// (records of older versions could share a name), then forgets the record.
void deleteDocument(const SavedDocument &document)
{
    // When records 4 and 9 hold the same path, deleting 4 keeps the file for 9; deleting 9
    // afterwards finds no other holder and removes the file too.
    const bool shared
        = Db::instance()
              .handle()
              .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM documents WHERE path = ? AND id != ?)"),
                  { document.path, document.id ? QVariant(qlonglong(*document.id)) : QVariant() })
              .toBool();
    if (!shared && QFileInfo::exists(document.path)) {
        QFile file(document.path);
        // Throwing here skips `forget`, so a file that could not be deleted keeps its record and
        // can be tried again.
        if (!file.remove())
            throw UserError(t(QStringLiteral("Could not delete {}: {}."),
                { QDir::toNativeSeparators(document.path), file.errorString() }));
    }
    if (document.id)
        DocumentRepo::instance().forget(*document.id);
}

} // namespace

FilesModel::FilesModel(QObject *parent)
    : QObject(parent)
{
    connect(&I18n::instance(), &I18n::currentChanged, this, &FilesModel::changed);
    // Row texts are fixed when shown, so a new language composes them again from the documents in
    // memory, without reading the database.
    connect(&I18n::instance(), &I18n::currentChanged, this, [this] { m_rows.show(m_documents); });
}

QVariantList FilesModel::kinds() const
{
    QVariantList chips;
    // The selected mark is worked out from the index on each read, so exactly one chip carries it.
    for (int i = 0; i < kKindCount; ++i)
        chips.append(QVariantMap { { QStringLiteral("label"), t(QString::fromLatin1(kKinds[i].label)) },
            { QStringLiteral("selected"), i == m_kindIndex } });
    return chips;
}

QString FilesModel::folderText() const
{
    return t(QStringLiteral("{} in {}"), { ValueWords::sizeLabel(m_folderBytes), QStringLiteral("Ilvara") });
}

QString FilesModel::emptyText() const
{
    // After a failed load the text is empty, because an unread list is not known to be empty.
    return m_failed ? QString() : t(QStringLiteral("Nothing saved on this computer yet"));
}

void FilesModel::load()
{
    const char *kind = kKinds[m_kindIndex].kind;
    try {
        // Both reads go into locals before a member changes. If the folder's size cannot be read,
        // the old documents stay together with the old size.
        std::vector<SavedDocument> documents
            = DocumentRepo::instance().all(kind ? std::optional(QString::fromLatin1(kind)) : std::nullopt);
        const int64_t bytes = DocStore::instance().folderBytes();
        m_documents = std::move(documents);
        m_rows.show(m_documents);
        m_folderBytes = bytes;
        m_failed = false;
    } catch (...) {
        // What was shown stays; the user hears why and can try again.
        m_failed = true;
        // The retry loads whichever kind is chosen when it is pressed, not the one that failed.
        Notifier::instance().notify(
            t(QStringLiteral("The saved files could not be read. {}"),
                { userMessage(std::current_exception()) }),
            t(QStringLiteral("Try again")), [this] { load(); }, this);
    }
    // Reached after success and failure alike, so the first load ends the loading state either
    // way. It is not set again, and later loads refresh behind the rows already shown.
    m_loading = false;
    emit changed();
}

void FilesModel::chooseKind(int index)
{
    if (index < 0 || index >= kKindCount)
        return;
    m_kindIndex = index;
    load();
}

// The pointer leads into `m_documents` and holds only until `load` replaces that vector; null
// means the id is not in the current list.
const SavedDocument *FilesModel::_find(qint64 id) const
{
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
        [id](const SavedDocument &document) { return document.id == id; });
    return found == m_documents.end() ? nullptr : &*found;
}

void FilesModel::open(qint64 id)
{
    if (const SavedDocument *document = _find(id))
        tellingFailures([document] { DocStore::instance().open(document->path); });
}

void FilesModel::share(qint64 id)
{
    if (const SavedDocument *document = _find(id))
        tellingFailures([document] { DocStore::instance().share(document->path, document->title); });
}

void FilesModel::remove(qint64 id)
{
    const SavedDocument *document = _find(id);
    if (!document)
        return;
    // A copy of its own keeps the deletion independent of the vector `_find` pointed into.
    const SavedDocument gone = *document;
    tellingFailures([&gone] { deleteDocument(gone); });
    // Runs after a failed deletion too, so the list shows what the records now say.
    load();
}

void FilesModel::prune()
{
    int count = 0;
    // A failure can leave `count` at 0, which would read as nothing being old enough. The result
    // is therefore checked before a count is told, though the list is reloaded in both cases.
    const bool pruned = tellingFailures([&count] { count = DocStore::instance().prune(Clock::now()); });
    load();
    if (!pruned)
        return;
    Notifier::instance().notify(count > 0 ? t(QStringLiteral("Deleted {} files"), { count })
                                          : t(QStringLiteral("Nothing was old enough to delete")));
}
