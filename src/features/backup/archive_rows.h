#pragma once

#include <QFileInfo>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include "keyed_rows.h"

// The archives the backup screen offers to restore from, newest first, keyed
// by path: a new archive comes in at the top without redrawing the others.
class ArchiveRows : public KeyedRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The backup screen's model lists the archives.")

public:
    // name "ilvara-backup-20260305-140700.zip"; size "2 KB"; path the absolute
    // path; question the sentence asked before restoring it.
    enum Role { NameRole = Qt::UserRole + 1, SizeRole, PathRole, QuestionRole };
    Q_ENUM(Role)

    explicit ArchiveRows(QObject *parent = nullptr);

    // Shows `archives`; the texts are composed in the screen's language.
    void show(const QList<QFileInfo> &archives);
};
