#pragma once

#include <QIcon>

// The program's icon (a receipt coming out of a till) at every size drawn
// for it, from the resources: the windows show it, and the desktop entry and
// the Windows program file carry the same drawing.
QIcon appIcon();
