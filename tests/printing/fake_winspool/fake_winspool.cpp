/*
 * Implements the spooler calls of winspool.h on one shared FakeSpooler, which tells the calls how
 * to behave and keeps what they were given. Every call adds its name to `calls`, so a test can
 * compare the whole sequence. The two query calls work in two steps, as on Windows: asked without
 * a buffer they report the size needed, asked again with one they fill it.
 */
#include "fake_winspool.h"

#include <cstring>

#include "winspool.h"

namespace {

// Only its address matters: it is the one good handle, and the calls that take an open handle
// record any other as bad.
int handleToken;

} // namespace

FakeSpooler &FakeSpooler::get()
{
    static FakeSpooler spooler;
    return spooler;
}

BOOL OpenPrinterW(LPWSTR name, HANDLE *printer, void *defaults)
{
    FakeSpooler &fake = FakeSpooler::get();
    fake.calls.push_back("OpenPrinterW");
    fake.openedName = name;
    fake.openedWithDefaults = defaults != nullptr;
    // The name and defaults are recorded first, so a refused open can be checked too. The caller's
    // handle is left untouched.
    if (!fake.openSucceeds)
        return FALSE;
    *printer = &handleToken;
    return TRUE;
}

DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo)
{
    FakeSpooler &fake = FakeSpooler::get();
    fake.calls.push_back(printer == &handleToken ? "StartDocPrinterW" : "StartDocPrinterW(bad handle)");
    fake.docLevel = level;
    // The data is read as DOC_INFO_1W whatever the level says; the level is only recorded.
    const auto *info = reinterpret_cast<const DOC_INFO_1W *>(docInfo);
    fake.docName = info->pDocName ? info->pDocName : L"";
    fake.dataType = info->pDatatype ? info->pDatatype : L"";
    fake.docHasOutputFile = info->pOutputFile != nullptr;
    // The result is a job id, where 0 means failure.
    return fake.startDocSucceeds ? 7 : 0;
}

BOOL StartPagePrinter(HANDLE printer)
{
    FakeSpooler::get().calls.push_back(printer == &handleToken ? "StartPagePrinter" : "StartPagePrinter(bad handle)");
    return TRUE;
}

BOOL WritePrinter(HANDLE printer, LPVOID buffer, DWORD length, LPDWORD written)
{
    FakeSpooler &fake = FakeSpooler::get();
    fake.calls.push_back(printer == &handleToken ? "WritePrinter" : "WritePrinter(bad handle)");
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    // With writeShortBy at 3, a 10-byte job has 7 bytes taken. The comparison keeps a shorter job
    // at 0 instead of wrapping round.
    const DWORD taken = length > fake.writeShortBy ? length - fake.writeShortBy : 0;
    // Replaces what an earlier call wrote, so only the last write is kept, even when the call then
    // reports failure.
    fake.written.assign(bytes, bytes + taken);
    *written = taken;
    return fake.writeSucceeds ? TRUE : FALSE;
}

BOOL EndPagePrinter(HANDLE printer)
{
    FakeSpooler::get().calls.push_back(printer == &handleToken ? "EndPagePrinter" : "EndPagePrinter(bad handle)");
    return TRUE;
}

BOOL EndDocPrinter(HANDLE printer)
{
    FakeSpooler::get().calls.push_back(printer == &handleToken ? "EndDocPrinter" : "EndDocPrinter(bad handle)");
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer)
{
    FakeSpooler::get().calls.push_back(printer == &handleToken ? "ClosePrinter" : "ClosePrinter(bad handle)");
    return TRUE;
}

BOOL EnumPrintersW(DWORD flags, LPWSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned)
{
    FakeSpooler &fake = FakeSpooler::get();
    fake.calls.push_back("EnumPrintersW");
    fake.enumFlags = flags;
    fake.enumLevel = level;
    // The entries, then the names they point to.
    DWORD bytes = DWORD(fake.printers.size() * sizeof(PRINTER_INFO_4W));
    for (const std::wstring &name : fake.printers)
        bytes += DWORD((name.size() + 1) * sizeof(wchar_t));
    *needed = fake.printers.empty() ? 0 : bytes;
    *returned = 0;
    // The sizing call ends here with the size already in `needed`.
    if (!buffer || size < bytes || fake.enumSecondCallFails)
        return FALSE;
    auto *entries = reinterpret_cast<PRINTER_INFO_4W *>(buffer);
    // The names go behind the last entry, so they live in the caller's buffer together with the
    // entries that point to them.
    auto *text = reinterpret_cast<wchar_t *>(buffer + fake.printers.size() * sizeof(PRINTER_INFO_4W));
    for (size_t i = 0; i < fake.printers.size(); ++i) {
        std::memcpy(text, fake.printers[i].c_str(), (fake.printers[i].size() + 1) * sizeof(wchar_t));
        entries[i] = PRINTER_INFO_4W{text, nullptr, 0};
        text += fake.printers[i].size() + 1;
    }
    *returned = DWORD(fake.printers.size());
    return TRUE;
}

BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD size)
{
    FakeSpooler &fake = FakeSpooler::get();
    fake.calls.push_back("GetDefaultPrinterW");
    if (!fake.defaultPrinter) {
        *size = 0;
        return FALSE;
    }
    // Counted in characters with the closing zero: "Counter" needs 8.
    const DWORD wanted = DWORD(fake.defaultPrinter->size() + 1);
    if (!buffer || *size < wanted || fake.defaultSecondCallFails) {
        *size = wanted;
        return FALSE;
    }
    std::memcpy(buffer, fake.defaultPrinter->c_str(), wanted * sizeof(wchar_t));
    return TRUE;
}
