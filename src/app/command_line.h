#pragma once

// What the program is asked to do on its command line:
//   ilvara                                          the till's window
//   ilvara --help | --version
//   ilvara backup [--passphrase-file FILE]          for scheduled backups
//   ilvara restore ARCHIVE [--passphrase-file FILE] for a new computer
// The window takes no arguments: anything given is one of the others, or a
// mistake that is said and ends the program with code 2.
namespace CommandLine
{

// Whether the arguments ask for anything but the window.
bool isCommand(int argc, char **argv);
// Runs it and returns the process exit code. --help, --version and mistakes
// need neither a display nor the till's data.
int run(int argc, char **argv);

} // namespace CommandLine
