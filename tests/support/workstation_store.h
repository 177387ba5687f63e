#pragma once

// The store two-workstation tests start from: the demo store of the test clock's
// today (22 December 2026) with the test's own breads, the test clock, and the
// program's start-up (its resource file beside the test program, TIPS=1), which
// every workstation's child process inherits at Start.
//
//   class DepositsTest : public oak::test::WorkstationStoreTest {
//   protected:
//       void SetUp() override { WriteStore({{1, "White"}, {2, "Wheat"}}); }
//   };

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/program_start.h"
#include "support/temp_store.h"

namespace oak::test {

class WorkstationStoreTest : public ::testing::Test {
protected:
    // The demo store, its bread types replaced by breads.
    void WriteStore(const std::map<int, std::string>& breads) const;

    TempStore store;
    ScopedTestClock clock;
    ProgramStartUp program;
};

} // namespace oak::test
