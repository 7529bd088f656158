/*
 * Lists the printers CUPS knows, finds the default one and sends raw bytes to a queue as a job.
 * Sending looks the queue up, creates a job, then starts, writes and finishes one document; a
 * failure at any stage throws an InstalledPrinterError.
 */
#include "cups_printers.h"

#include <cups/cups.h>

#include "installed_printer_messages.h"

namespace {

// A destination "front" with the instance "wide" becomes "front/wide", the form that send takes
// apart again.
QString destName(const cups_dest_t &dest)
{
    QString name = QString::fromUtf8(dest.name);
    if (dest.instance)
        name += QLatin1Char('/') + QString::fromUtf8(dest.instance);
    return name;
}

// Frees a list of destinations however the function that got them returns.
struct DestList {
    int count = 0;
    cups_dest_t *dests = nullptr;
    ~DestList() { cupsFreeDests(count, dests); }
};

} // namespace

QStringList CupsPrinters::installed()
{
    DestList list;
    list.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list.dests);
    QStringList names;
    for (int i = 0; i < list.count; ++i)
        names.append(destName(list.dests[i]));
    return names;
}

std::optional<QString> CupsPrinters::defaultPrinter()
{
    DestList list;
    list.dests = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!list.dests)
        return std::nullopt;
    // Tells DestList that there is one destination to free; with the count left at 0 it would not
    // be released.
    list.count = 1;
    return destName(*list.dests);
}

void CupsPrinters::send(const QString &name, const QByteArray &bytes)
{
    // A queue may be named with an instance ("queue/instance"); jobs go to the queue.
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();

    {
        DestList found;
        found.dests = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
        if (!found.dests)
            throw InstalledPrinterError(InstalledPrinterMessages::notFound(name));
        found.count = 1;
    }

    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "Ilvara receipt", 0, nullptr);
    if (job <= 0)
        throw InstalledPrinterError(InstalledPrinterMessages::notStarted(name));

    // CONTINUE means the server is ready for the data; the final 1 marks this as the job's last
    // document.
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "Ilvara receipt", CUPS_FORMAT_RAW, 1)
        == HTTP_STATUS_CONTINUE;
    if (ok) {
        if (!bytes.isEmpty())
            ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size()))
                == HTTP_STATUS_CONTINUE;
        // Finishing reads the server's answer, so it runs after a failed write too.
        ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) == IPP_STATUS_OK && ok;
    }
    if (!ok) {
        // The job already exists by now, so it is cancelled rather than left behind in the queue
        // half sent.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        throw InstalledPrinterError(InstalledPrinterMessages::refused(name));
    }
}
