#pragma once

#include "connectivity.h"

// No network at all: a sale taken in a test stays in the outbox, and no
// delivery is left waiting on a reply when the test ends.
class NoNetwork : public Connectivity
{
public:
    bool online() const override { return false; }
};
