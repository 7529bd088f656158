#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char **argv)
{
    // A server that cuts a connection on purpose must not end the test run.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
