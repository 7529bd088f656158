#pragma once

#include "demo_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// One demo server for a whole suite, on a fresh data folder, with the cashier
// signed in. A suite derives as `class Suite : public ServerSuite<Suite>` and
// may declare `static std::vector<std::string> serverOptions()` to start the
// server with options.
template <typename Suite> class ServerSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<ScratchDir>();
        server = std::make_unique<DemoServer>(dir->path(), Suite::serverOptions());
        token = server->loginPin();
    }
    static void TearDownTestSuite()
    {
        server.reset();
        dir.reset();
    }
    static std::vector<std::string> serverOptions() { return {}; }

    static inline std::unique_ptr<ScratchDir> dir;
    static inline std::unique_ptr<DemoServer> server;
    static inline std::string token;
};
