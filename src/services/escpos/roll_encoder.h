#pragma once

#include <QByteArray>

#include "capability_profile.h"
#include "generator.h"
#include "roll.h"

namespace escpos
{

// Turns a laid-out roll into ESC/POS bytes. Every text prints as characters,
// folded to ASCII unless it is fixed text; when `scriptsAsPictures` is on, a
// text line or row that holds characters the printer cannot print (Sinhala,
// Tamil) prints as a raster picture in its place instead.
QByteArray encodeRoll(
    const Roll &roll, Paper paper, const CapabilityProfile &profile, bool scriptsAsPictures);

} // namespace escpos
