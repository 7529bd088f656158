/*
 * Lists printers and sends raw jobs through the Win32 spooler. A job goes through open, start
 * document, start page, write, end page, end document and close, in that order; when the document
 * does not start, only the close remains. Spooler failures come back as sentences or empty
 * results. The two queries call the API twice, first for the needed buffer size, then for the
 * data.
 */
#include "windows_spooler_win.h"

#include <windows.h>
#include <winspool.h>

namespace WindowsSpooler {

namespace {

std::wstring quoted(const std::wstring &name)
{
    return L"\"" + name + L"\"";
}

} // namespace

std::wstring send(const std::wstring &printerName, const std::vector<unsigned char> &bytes)
{
    // Every buffer below is released when the function returns, on every path.
    std::wstring name = printerName;
    HANDLE printer = nullptr;
    std::wstring documentName = L"Ilvara receipt";
    std::wstring dataType = L"RAW";
    DOC_INFO_1W document{};
    // The document fields are pointers into the strings above, which therefore have to live until
    // the job has started.
    document.pDocName = documentName.data();
    document.pOutputFile = nullptr;
    document.pDatatype = dataType.data();
    std::vector<unsigned char> buffer = bytes;
    DWORD written = 0;

    if (!OpenPrinterW(name.data(), &printer, nullptr))
        return L"Windows cannot find the printer " + quoted(printerName) + L". Is it switched on and plugged in?";

    std::wstring error;
    if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&document)) == 0) {
        error = L"The printer " + quoted(printerName) + L" would not start the job.";
    } else {
        StartPagePrinter(printer);
        // The API takes a 32-bit length. A longer job is not cut short: it skips the write and
        // ends as refused.
        const bool fits = buffer.size() <= MAXDWORD;
        const DWORD length = fits ? static_cast<DWORD>(buffer.size()) : 0;
        const BOOL ok = fits ? WritePrinter(printer, buffer.data(), length, &written) : FALSE;
        EndPagePrinter(printer);
        // Success needs every byte taken: 500 written of 800 counts as refused even when the call
        // itself succeeded.
        if (!ok || written != length)
            error = L"The printer " + quoted(printerName) + L" refused the job.";
        EndDocPrinter(printer);
    }
    ClosePrinter(printer);
    return error;
}

std::vector<std::wstring> installed()
{
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0)
        return {};

    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count))
        return {};

    std::vector<std::wstring> names;
    // The buffer holds both the structures and the strings they point to, so the names are copied
    // out before it is freed.
    const auto *printers = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        names.emplace_back(printers[i].pPrinterName ? printers[i].pPrinterName : L"");
    return names;
}

std::optional<std::wstring> defaultPrinter()
{
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0)
        return std::nullopt;

    std::vector<wchar_t> buffer(size);
    if (!GetDefaultPrinterW(buffer.data(), &size))
        return std::nullopt;
    // `size` includes the closing null; building the string from the pointer stops at that null
    // and leaves it out.
    return std::wstring(buffer.data());
}

} // namespace WindowsSpooler
