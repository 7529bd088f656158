#pragma once

// The till's work without a window, for scheduled backups and for restoring
// a new computer:
//   ilvara backup [--passphrase-file FILE]
//   ilvara restore ARCHIVE [--passphrase-file FILE]
// Both use the same data as the window and print their outcome.
namespace CommandLine
{

// Whether the arguments name such a command.
bool isCommand(int argc, char **argv);
// Runs it and returns the process exit code.
int run(int argc, char **argv);

} // namespace CommandLine
