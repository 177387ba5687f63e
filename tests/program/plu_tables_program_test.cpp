// The PLU assignment, sub-sales PLU and bread PLU screens in the real program,
// from start-up to shutdown on the headless screen.

#include <string>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "shell/startup.h"
#include "support/headless_screen.h"
#include "support/program_start.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

class PluTablesProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::WriteGlobalDat(store.Path(), "6.07");
        fixtures::WriteManagerCfg(store.Path(), {{1, "Oakleaf Test Store"}});
        fixtures::WriteProducts(store.Path(), {{1, "Turkey 6in"},
                                               {2, "Turkey 12in"},
                                               {5, "Ham & Swiss 6in"},
                                               {60, "Party Sub 3ft"},
                                               {61, "Party Sub 6ft"}});
        fixtures::WriteBreadTypes(store.Path(), {{1, "White"}, {2, "Wheat"}});
    }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
    // The program starts with the Reports menu open: Left twice reaches Tables.
    test::ProgramStartUp program;
};

TEST_F(PluTablesProgramTest, CateringPlusAddedListedAndExported) {
    fixtures::WritePluQuantities(store.Path(), 1, {{61, 600}});
    screen.Press(Key::Left, Key::Left, 'C'); // Tables, Catering PLUs
    // Add: the proposed PLU 1 is replaced by the product found by "PA", 3.00.
    screen.Press(Key::AltA);
    screen.Keys("PA");
    screen.Press(Key::Enter, '3', Key::AltO);
    // Reports, Table Listing; To File as CATER.TXT; leave the output dialog.
    screen.Press(Key::AltR, 'L', 'F', Key::CtrlHome);
    screen.Keys("CATER.TXT");
    screen.Press(Key::AltO, 'C', Key::AltX);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);

    const int opened = screen.KeyWaitShowing("Catering PLU Assignments");
    ASSERT_GE(opened, 0);
    EXPECT_GT(screen.KeyWaitShowing("Edit Catering PLUs", opened), opened);
    EXPECT_EQ(store.Read("DATA/CaterPLU.DAT"), fixtures::PluQuantityBytes({{61, 600}, {60, 300}}));
    const std::string text = store.Read("CATER.TXT");
    for (const std::string line :
         {"Oakleaf Test Store", "Catering PLUs Report", "Description        #    Qty",
          "-------------------------------", "Party Sub 6ft        61    6.00",
          "Party Sub 3ft        60    3.00"})
        EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line;
    EXPECT_LT(text.find("61    6.00"), text.find("60    3.00")); // in list order
}

TEST_F(PluTablesProgramTest, SubSalesPluAddedByItsFirstLetters) {
    fixtures::WriteSubPlus(store.Path(), {5});
    screen.Press(Key::Left, Key::Left, 'S'); // Tables, Sub Sales PLUs
    screen.Press(Key::AltA);
    screen.Keys("PARTY");
    screen.Press(Key::Enter, Key::AltO, Key::AltX);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_GE(screen.KeyWaitShowing("Sub Sales PLU Assignments"), 0);
    EXPECT_EQ(store.Read("DATA/SubPLUs.DAT"), fixtures::Int16ListBytes({5, 60}));
}

TEST_F(PluTablesProgramTest, RecipeLineAddedThroughTheBreadPluScreen) {
    fixtures::WriteRecipe(store.Path(), 2, {{1, 50}});
    screen.Press(Key::Left, Key::Left, 'P'); // Tables, Bread Type PLUs
    screen.Press(Key::Down, Key::AltE);      // the recipe of Wheat
    screen.Press(Key::AltA);
    screen.Keys("HA");
    screen.Press(Key::Enter, '1', Key::AltO, Key::AltC, Key::AltX);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    const int breads = screen.KeyWaitShowing("Bread Type PLU Assignments");
    ASSERT_GE(breads, 0);
    const int recipe = screen.KeyWaitShowing("Wheat", breads);
    EXPECT_GT(screen.KeyWaitShowing("Edit a Recipe Line", recipe), recipe);
    EXPECT_EQ(store.Read("BREAD/RECIPE/02.RCP"), fixtures::PluQuantityBytes({{1, 50}, {5, 100}}));
    EXPECT_FALSE(store.Exists("BREAD/RECIPE/01.RCP"));
}

} // namespace
} // namespace oak
