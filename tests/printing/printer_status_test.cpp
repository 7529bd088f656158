// The printer's real-time status: the answer bytes, and what a network
// printer's answers make of a job, against real sockets on 127.0.0.1.

#include "run_task.h"
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "loopback_printer.h"
#include "services/network_printer.h"
#include "services/printer_exception.h"
#include "services/printer_status.h"

namespace
{

using Mode = LoopbackPrinter::Mode;
using Problem = PrinterStatus::Problem;

// The table feeds raw answers to fromAnswers and pins which problem wins when several are
// reported. The paper byte 0x7e means paper out beside cause 0x32, but with cause 0x36 the open
// cover is reported instead.
TEST(PrinterStatus, AnswerBytes)
{
    struct Case {
        const char *what;
        quint8 printer, cause, paper;
        // The fourth answer may be missing. Cause 0x52 gives Problem::error both without it and
        // with 0x1a.
        std::optional<quint8> error;
        Problem problem;
    };
    const Case cases[] = {
        { "all well", 0x12, 0x12, 0x12, std::nullopt, Problem::none },
        { "drawer pin high and feed button are no problem", 0x56, 0x12, 0x12, std::nullopt, Problem::none },
        { "paper out", 0x1a, 0x32, 0x7e, std::nullopt, Problem::paperOut },
        { "paper sensor alone says out", 0x12, 0x12, 0x72, std::nullopt, Problem::paperOut },
        { "near end", 0x12, 0x12, 0x1e, std::nullopt, Problem::paperNearEnd },
        { "cover open before paper out", 0x1a, 0x36, 0x7e, std::nullopt, Problem::coverOpen },
        { "error bit in the offline cause", 0x1a, 0x52, 0x12, std::nullopt, Problem::error },
        { "auto-cutter error", 0x1a, 0x52, 0x12, 0x1a, Problem::error },
        { "offline without a cause", 0x1a, 0x12, 0x12, std::nullopt, Problem::offline },
    };
    for (const Case &c : cases) {
        const PrinterStatus status = PrinterStatus::fromAnswers(c.printer, c.cause, c.paper, c.error);
        // A problem still counts as an answer, so answered stays true in each row, offline
        // included.
        EXPECT_TRUE(status.answered) << c.what;
        EXPECT_EQ(status.problem, c.problem) << c.what;
    }
    EXPECT_TRUE(PrinterStatus::isAnswer(0x12));
    EXPECT_FALSE(PrinterStatus::isAnswer('A'));
    // The request ends with the number passed in, here 4.
    EXPECT_EQ(PrinterStatus::request(4), QByteArray("\x10\x04\x04", 3));
}

// Holds one result or the other: outcome when the send returned, failure when it threw a
// PrinterException.
struct Sent {
    std::optional<PrintOutcome::Value> outcome;
    QString failure;
};

// Runs the send task to its end and turns a PrinterException into text, so that a table can list
// successes and failures alike. An exception of another type still escapes and fails the test.
Sent sendTo(const LoopbackPrinter &printer, const QByteArray &bytes, NetworkPrinter::Limits limits = {})
{
    try {
        return { runTask(NetworkPrinter::send(QStringLiteral("127.0.0.1"), printer.port(), bytes, limits)),
            {} };
    } catch (const PrinterException &error) {
        return { std::nullopt, error.message() };
    }
}

// An answering printer gives Printed, while a silent one gives only Sent, since nothing confirmed
// the job. A reported problem stops the receipt before its first byte.
TEST(NetworkPrinterStatus, WhatEachPrinterMakesOfAReceipt)
{
    const QByteArray receipt("\x1b@Thank you\n\x1d\x56\x30", 15);
    struct Case {
        Mode mode;
        std::optional<PrintOutcome::Value> outcome;
        QString failure;
        bool bytesArrive;
    };
    const Case cases[] = {
        { Mode::ready, PrintOutcome::Printed, {}, true },
        { Mode::silent, PrintOutcome::Sent, {}, true },
        { Mode::paperOut, std::nullopt, QStringLiteral("The printer is out of paper."), false },
        { Mode::paperNearEnd, std::nullopt,
            QStringLiteral("The printer's paper is nearly out. Put in a new roll."), false },
        { Mode::coverOpen, std::nullopt, QStringLiteral("The printer's cover is open."), false },
        { Mode::offline, std::nullopt, QStringLiteral("The printer is offline."), false },
        { Mode::error, std::nullopt,
            QStringLiteral("The printer reports an error. Switch it off and on again."), false },
    };
    for (const Case &c : cases) {
        LoopbackPrinter printer(c.mode);
        const Sent sent = sendTo(printer, receipt);
        EXPECT_EQ(sent.outcome, c.outcome) << int(c.mode);
        EXPECT_EQ(sent.failure, c.failure) << int(c.mode);
        // A refused receipt still leaves one job, with no bytes in it, so waiting for one job
        // works for each mode. The assertion also guards jobs[0] below.
        ASSERT_TRUE(printer.waitForJobs(1)) << int(c.mode);
        // The receipt's bytes arrive exactly as built, or not at all.
        EXPECT_EQ(printer.jobs[0], c.bytesArrive ? receipt : QByteArray()) << int(c.mode);
    }
}

// Here the whole receipt arrives and the send still fails, so a complete transfer alone must not
// be taken as printed.
TEST(NetworkPrinterStatus, PaperRunningOutDuringTheJobIsNotPrinted)
{
    LoopbackPrinter printer;
    printer.runOutDuringJob = true;
    const Sent sent = sendTo(printer, QByteArray("receipt"));
    EXPECT_EQ(sent.failure, QStringLiteral("The printer is out of paper."));
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_EQ(printer.jobs[0], QByteArray("receipt"));
}

TEST(NetworkPrinterStatus, ADrawerPulseGoesOutDespiteAProblem)
{
    LoopbackPrinter printer(Mode::paperOut);
    NetworkPrinter::Limits limits;
    // With this off, the paper-out state neither blocks the bytes nor turns into a failure. The
    // outcome is still Sent rather than Printed.
    limits.heedProblems = false;
    // The explicit length is needed because the third byte is zero; without it the array would
    // stop after two bytes.
    const QByteArray pulse("\x1b\x70\x00\x19\xfa", 5);
    const Sent sent = sendTo(printer, pulse, limits);
    EXPECT_EQ(sent.outcome, PrintOutcome::Sent);
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_EQ(printer.jobs[0], pulse);
}

TEST(NetworkPrinterStatus, APrinterThatNeverReadsIsNeverPrinted)
{
    NetworkPrinter::Limits limits;
    limits.statusMs = 300;
    limits.stallMs = 300;
    // A short job fits in the system's buffers: sent, not printed.
    {
        LoopbackPrinter printer(Mode::neverReads);
        // The system accepts these few bytes although the printer never reads them, so a
        // successful write proves nothing about printing.
        EXPECT_EQ(sendTo(printer, QByteArray("receipt"), limits).outcome, PrintOutcome::Sent);
    }
    // A long one stalls and fails within its limit.
    {
        LoopbackPrinter printer(Mode::neverReads);
        QElapsedTimer clock;
        clock.start();
        // 16 << 20 is 16,777,216 bytes, meant to be more than the socket buffers on both ends
        // take, so the write has to stall.
        const Sent sent = sendTo(printer, QByteArray(16 << 20, 'x'), limits);
        EXPECT_EQ(sent.failure,
            QStringLiteral("The printer stopped taking the receipt. Check it has paper and is switched on."));
        // The ceiling is far above the 300 ms limits, so slow machines pass but a send that hangs
        // does not.
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

} // namespace
