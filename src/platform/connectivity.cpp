/*
 * Keeps the single connectivity report, owned here once registered; instance aborts if called
 * earlier, and a replacement destroys the object it replaces.
 */
#include "connectivity.h"

#include <QtGlobal>

namespace {

std::unique_ptr<Connectivity> &slot()
{
    static std::unique_ptr<Connectivity> current;
    return current;
}

} // namespace

Connectivity &Connectivity::instance()
{
    if (!slot())
        qFatal("Connectivity was used before the platform services were registered.");
    return *slot();
}

void Connectivity::setInstance(std::unique_ptr<Connectivity> connectivity)
{
    slot() = std::move(connectivity);
}
