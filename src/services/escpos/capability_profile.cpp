/*
 * Builds the default profile; fields not set here keep their header values.
 */
#include "capability_profile.h"

namespace escpos {

CapabilityProfile CapabilityProfile::load()
{
    CapabilityProfile profile;
    profile.name = QStringLiteral("default");
    profile.latin1CodePage = 16; // WPC1252
    return profile;
}

} // namespace escpos
