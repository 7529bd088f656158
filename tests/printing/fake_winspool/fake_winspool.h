/*
 * Holds the one state shared by the fake spooler calls and the tests. A test sets the behaviour
 * fields, runs the printing code and reads the record fields; reset clears both groups.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

// What the fake spooler is told to do and what it saw.
struct FakeSpooler {
    // behaviour
    bool openSucceeds = true;
    bool startDocSucceeds = true;
    bool writeSucceeds = true;
    // Bytes each write leaves untaken, whether or not it reports success.
    unsigned writeShortBy = 0;
    std::vector<std::wstring> printers;
    bool enumSecondCallFails = false;
    std::optional<std::wstring> defaultPrinter;
    bool defaultSecondCallFails = false;

    // record
    std::vector<std::string> calls;
    std::wstring openedName;
    bool openedWithDefaults = false;
    unsigned docLevel = 0;
    std::wstring docName;
    std::wstring dataType;
    bool docHasOutputFile = false;
    std::vector<unsigned char> written;
    unsigned enumFlags = 0;
    unsigned enumLevel = 0;

    static FakeSpooler &get();
    void reset() { *this = FakeSpooler(); }
};
