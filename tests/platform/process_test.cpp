/*
 * Checks what the program can learn about itself and its surroundings: its own path, environment
 * variables, and the free stack and data space, whose figures are limited to a range of 0 to
 * 2147483647.
 */
#include "platform/process.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace oak {
namespace {

TEST(Process, OwnProgramPathIsTheRunningTestProgram) {
    const std::filesystem::path own = OwnProgramPath();
    EXPECT_TRUE(own.is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(own));
    EXPECT_NE(own.filename().string().find("process_test"), std::string::npos) << own;
}

TEST(Process, EnvironmentVariables) {
    ::setenv("OAK_TEST_TIPS", "off", 1);
    EXPECT_EQ(EnvironmentValue("OAK_TEST_TIPS"), "off");
    ::unsetenv("OAK_TEST_TIPS");
    EXPECT_EQ(EnvironmentValue("OAK_TEST_TIPS"), "");
}

std::int64_t FreeStackBelow(int depth) {
    // Each level holds 16 KB of stack; volatile keeps the compiler from leaving the buffer out.
    volatile char room[16 * 1024];
    room[0] = char(depth);
    const std::int64_t free = depth == 0 ? FreeStackSpace() : FreeStackBelow(depth - 1);
    // Adds zero, but reads the buffer after the call, so the recursion can't be turned into a
    // loop.
    return free + room[0] - char(depth);
}

TEST(Process, FreeStackShrinksAsTheStackGrows) {
    const std::int64_t here = FreeStackSpace();
    const std::int64_t deeper = FreeStackBelow(8);
    EXPECT_GT(here, 0);
    // Depths 8 down to 0 make nine buffers, so the free stack has shrunk by more than the eight
    // counted here.
    EXPECT_LT(deeper, here - 8 * 16 * 1024);
}

TEST(Process, FreeDataSpaceIsWhatCanStillBeAllocated) {
    const std::int64_t free = FreeDataSpace();
    EXPECT_GT(free, 1024 * 1024);
    EXPECT_LT(free, std::int64_t(1) << 50);
    EXPECT_LE(free, MemoryFigureLimit); // fits the 32-bit figure of the memory window
    EXPECT_LE(FreeStackSpace(), MemoryFigureLimit);
}

TEST(Process, MemoryFiguresStayWithinThirtyTwoBits) {
    struct Case {
        std::int64_t bytes;
        std::int64_t figure;
    } cases[] = {
        {0, 0},
        {-4096, 0},
        {1024, 1024},
        {2147483647, 2147483647},
        {2147483648, 2147483647},
        {23355920384, 2147483647}, // a machine with 23 GB free
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoryFigure(c.bytes), c.figure) << c.bytes;
}

} // namespace
} // namespace oak
