#pragma once

#include <QByteArray>
#include <QImage>

// Draws what a till-roll printer would print for an ESC/POS byte stream, one
// pixel per printer dot: text in a monospace font in 12 x 24 dot cells
// (doubled for double width or height), bit images and barcodes as dots.
// Understands the commands our generator writes.
QImage renderEscpos(const QByteArray &bytes, int printableDots);
