#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "file_rows.h"
#include "models/saved_document.h"

// The Files tab: the documents the till saved (receipts, invoices, reports,
// exports, backups), newest first and filtered by kind, how much room the app
// folder takes, and what a user does with a document: open, share, delete,
// and clear out old ones. Every failure is told through the Notifier.
class FilesModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The filter chips: label and selected, "All" first.
    Q_PROPERTY(QVariantList kinds READ kinds NOTIFY changed)
    // "12 KB in Ilvara".
    Q_PROPERTY(QString folderText READ folderText NOTIFY changed)
    Q_PROPERTY(FileRows *documents READ documents CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

public:
    explicit FilesModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariantList kinds() const;
    QString folderText() const;
    FileRows *documents() { return &m_rows; }
    QString emptyText() const;

    // Reads the documents of the chosen kind and the folder's size again.
    Q_INVOKABLE void load();
    // Chooses the filter chip at `index` of `kinds` and loads again.
    Q_INVOKABLE void chooseKind(int index);
    // The actions on the document whose row has the key `id` (its record's
    // id): a reload between choosing and acting never hits another document.
    Q_INVOKABLE void open(qint64 id);
    Q_INVOKABLE void share(qint64 id);
    Q_INVOKABLE void remove(qint64 id);
    // Deletes receipts, invoices and reports older than 120 days and says how many went.
    Q_INVOKABLE void prune();

signals:
    void changed();

private:
    const SavedDocument *_find(qint64 id) const;

    bool m_loading = true;
    // The last load failed: what was shown stays, and no "nothing saved" claim is made.
    bool m_failed = false;
    int m_kindIndex = 0;
    std::vector<SavedDocument> m_documents;
    FileRows m_rows;
    int64_t m_folderBytes = 0;
};
