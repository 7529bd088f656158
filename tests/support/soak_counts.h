#pragma once

#include <QtGlobal>

// How many rounds, sales or kills a long fault test runs: the small default in
// CI, more when the named environment variable asks for it (scripts/soak).
inline int soakCount(const char *variable, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}
