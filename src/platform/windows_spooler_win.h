#pragma once

// The Windows print spooler as plain functions, free of Qt so the file can be
// checked with a cross compiler alone.

#include <optional>
#include <string>
#include <vector>

namespace WindowsSpooler {

// Sends the bytes as one raw job named "Ilvara receipt". Returns an empty
// text on success, otherwise the sentence for the cashier.
std::wstring send(const std::wstring &printerName, const std::vector<unsigned char> &bytes);

// The local and connected printers, in the spooler's order; empty on failure.
std::vector<std::wstring> installed();

// The user's default printer, when there is one.
std::optional<std::wstring> defaultPrinter();

} // namespace WindowsSpooler
