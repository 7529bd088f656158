#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant: says which, then aborts so libFuzzer keeps the input.
inline void fuzzCheck(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}
