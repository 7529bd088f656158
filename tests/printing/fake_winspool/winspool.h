/*
 * Declares the spooler types, flags and calls that the fake implements, so code written against
 * winspool.h builds without Windows.
 */
#pragma once

#include "windows.h"

struct DOC_INFO_1W {
    LPWSTR pDocName;
    LPWSTR pOutputFile;
    LPWSTR pDatatype;
};

/* In a filled list, pPrinterName points into the buffer given to EnumPrintersW and is valid only
   while that buffer lives. */
struct PRINTER_INFO_4W {
    LPWSTR pPrinterName;
    LPWSTR pServerName;
    DWORD Attributes;
};

#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004

BOOL OpenPrinterW(LPWSTR name, HANDLE *printer, void *defaults);
DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo);
BOOL StartPagePrinter(HANDLE printer);
BOOL WritePrinter(HANDLE printer, LPVOID buffer, DWORD length, LPDWORD written);
BOOL EndPagePrinter(HANDLE printer);
BOOL EndDocPrinter(HANDLE printer);
BOOL ClosePrinter(HANDLE printer);
BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                   LPDWORD returned);
BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD size);
