#pragma once

#include <vector>

#include <QtQml/qqmlregistration.h>

#include "keyed_rows.h"
#include "models/saved_document.h"

// The documents the Files tab lists, keyed by their record's id: deleting one
// removes just its row, and the rows around it keep their place.
class FileRows : public KeyedRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Files tab's model lists the documents.")

public:
    // iconName the kind's icon; title; subtitle when it was saved and its size.
    enum Role { IconNameRole = Qt::UserRole + 1, TitleRole, SubtitleRole };
    Q_ENUM(Role)

    explicit FileRows(QObject *parent = nullptr);

    // Shows `documents`; the texts are composed in the screen's language.
    void show(const std::vector<SavedDocument> &documents);

    // A saved file's title in the screen's language, composed from its kind,
    // its stored title and when it was made; a title of no known form is
    // shown as it was stored.
    static QString titleText(const SavedDocument &document);
};
