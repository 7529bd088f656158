#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class QIODevice;

// What an ESC/POS printer says of itself when asked its real-time status
// (DLE EOT n): n = 1 the printer, 2 why it is offline, 3 what error, 4 the
// paper roll sensor. Every answer is one byte of the form 0xx1xx10.
struct PrinterStatus {
    enum class Problem { none, paperOut, paperNearEnd, coverOpen, offline, error };

    // False when the printer gave no answer in time: it may still print.
    bool answered = false;
    Problem problem = Problem::none;

    // DLE EOT n.
    static QByteArray request(int n);
    static bool isAnswer(quint8 byte) { return (byte & 0x93) == 0x12; }
    // The status from the answers to DLE EOT 1, 2, 4 and, when given, 3.
    static PrinterStatus fromAnswers(
        quint8 printer, quint8 offlineCause, quint8 paper, std::optional<quint8> errorCause = std::nullopt);

    // The sentence for the cashier, in the till's language; empty without a problem.
    QString sentence() const;

    // Asks one status byte (DLE EOT n); nothing when no answer came in time.
    using Ask = std::function<QCoro::Task<std::optional<quint8>>(int n)>;
    // Asks DLE EOT 1, 2 and 4 (and 3 after an error) through `ask`.
    static QCoro::Task<PrinterStatus> read(Ask ask);
    // One status byte asked over an open connection: bytes already waiting
    // are dropped, the request written, and the first status-shaped byte
    // within `limitMs` is the answer.
    static QCoro::Task<std::optional<quint8>> askOver(QIODevice *device, int n, int limitMs);
};
