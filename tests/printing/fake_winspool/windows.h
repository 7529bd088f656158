#pragma once

// A stand-in for <windows.h> with only what the spooler code uses, so that
// code can be run on Linux against a recording fake of the spooler.

#include <cstdint>

typedef int BOOL;
typedef std::uint32_t DWORD;
typedef unsigned char BYTE;
typedef BYTE *LPBYTE;
typedef void *HANDLE;
typedef void *LPVOID;
typedef DWORD *LPDWORD;
typedef wchar_t *LPWSTR;

#define TRUE 1
#define FALSE 0
#define MAXDWORD 0xffffffffu
