#pragma once

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include "print_outcome.h"

// A receipt printer listening on a TCP port (usually 9100). Every job opens
// its own connection, asks the printer's status, writes every byte, asks the
// status again and closes the connection.
class NetworkPrinter {
public:
    struct Limits {
        // Reaching the printer at all.
        int connectMs = 10000;
        // How long a connected printer may go without taking any more of the
        // job: one that is out of paper or switched off mid-job stops reading.
        // "Taking" is what the system's socket accepts: a job small enough to
        // fit in its buffers is taken even if the printer never reads it.
        int stallMs = 20000;
        // The answer to one status request; a printer that does not answer in
        // this time is taken not to answer status requests at all.
        int statusMs = 1500;
        // A printer that reports a problem before the job is not sent it. A
        // drawer pulse goes out all the same: the drawer needs no paper.
        bool heedProblems = true;
    };

    // Printed when the printer said it is well before and after the job, Sent
    // when it did not answer; throws PrinterException with the cashier's
    // sentence when the job failed or the printer reported a problem.
    static QCoro::Task<PrintOutcome::Value> send(QString host, int port, QByteArray bytes, Limits limits);
    static QCoro::Task<PrintOutcome::Value> send(QString host, int port, QByteArray bytes)
    {
        return send(std::move(host), port, std::move(bytes), Limits {});
    }
};
