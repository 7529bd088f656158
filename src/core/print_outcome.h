#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What became of a print job. Screens bind to this value, never to the
// sentence shown beside it.
class PrintOutcome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PrintOutcome only holds the outcomes of print jobs.")

public:
    enum Value {
        None, // nothing printed yet
        Printed, // the printer took the job and said it is well
        Sent, // the job went out, but the printer does not report its status
        NotPrinted, // the job failed or the printer reported a problem
    };
    Q_ENUM(Value)

    // The stored form in the print journal: "printed", "sent", "not_printed" ("" for None).
    static QString id(Value value);
};

// The outcome of one print job with the sentence for the cashier: why it did
// not print, or that it was sent without confirmation; empty when printed.
struct PrintResult {
    PrintOutcome::Value outcome = PrintOutcome::NotPrinted;
    QString reason;
    // A receipt of a cash sale: why the cash drawer did not open (empty when it did or was not asked to).
    QString drawerFailure;

    // The printer has the job (printed or sent).
    bool reached() const { return outcome == PrintOutcome::Printed || outcome == PrintOutcome::Sent; }
};
