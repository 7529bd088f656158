#pragma once

#include <vector>

#include <QtQml/qqmlregistration.h>

#include "keyed_rows.h"

// A list of printers to choose from (the installed ones, or the paired
// Bluetooth ones), keyed by what tells them apart (the name, the address):
// choosing another redraws just the two rows whose mark moved.
class PrinterChoices : public KeyedRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The printer screen's model lists the printers.")

public:
    // name; subtitle "Windows default", a Bluetooth address or empty; chosen.
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, ChosenRole };
    Q_ENUM(Role)

    struct Choice {
        QString key;
        QString name;
        QString subtitle;
        bool chosen = false;
    };

    explicit PrinterChoices(QObject *parent = nullptr);

    void show(const std::vector<Choice> &choices);
};
