#pragma once

// A fixture for tests of the program's screens: the headless screen keeping the
// screen of every key wait, a temporary store, the test clock, and the program's
// resource file open with its main menu loaded, as start-up leaves them.
//
//   class RecipesTest : public oak::test::ProgramScreenTest {
//   protected:
//       void SetUp() override {
//           ProgramScreenTest::SetUp();
//           if (HasFatalFailure()) return;
//           fixtures::WriteBreadTypes(store.Path(), {{3, "Italian Herb"}});
//       }
//   };

#include <gtest/gtest.h>

#include "runtime/extended_memory.h"
#include "shell/main_menu.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"

namespace oak::test {

class ProgramScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenProgramResources());
        LoadMainMenu();
    }

    HeadlessScreen screen{KeyWaitScreens::Every};
    TempStore store;
    ScopedTestClock clock;
};

// The same with extended memory started, where the product names are kept: for the
// product, PLU and recipe screens.
class ProductScreenTest : public ProgramScreenTest {
protected:
    void SetUp() override {
        ProgramScreenTest::SetUp();
        if (HasFatalFailure()) return;
        bool present = false;
        StartExtendedMemory(present);
    }
};

} // namespace oak::test
