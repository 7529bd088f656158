#pragma once

#include <QByteArray>

// Walks an ESC/POS stream of our generator command by command and aborts on
// anything it would not write: an unknown command, a text byte outside
// printable ASCII, a picture block whose data does not match its header or
// that is wider than the paper, a command cut short at the end.
void checkEscpos(const QByteArray &bytes, int printableDots);
