// The real program from start-up to shutdown on the headless screen, with a
// fixed clock, in a temporary store.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "runtime/program_names.h"
#include "shell/config.h"
#include "shell/main_menu.h"
#include "shell/startup.h"
#include "support/headless_screen.h"
#include "support/program_start.h"
#include "support/temp_store.h"
#include "tables/bread_types.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

class WholeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.Presenter().KeepScreensAtKeyWaits();
        fixtures::WriteGlobalDat(store.Path(), "6.07");
    }
    // Between two runs in one test, as a new start would find them.
    static void ResetOwnState() {
        MainMenu().Reset();
        ScreenMenu().Reset();
        BreadTypesData().Reset();
    }

    test::HeadlessScreen screen;
    test::TempStore store;
    test::ScopedTestClock clock;
    test::ProgramStartUp program{""}; // no TIPS: the tip of the day comes first
};

TEST_F(WholeProgramTest, TitleTipMenuHelpMemoryBreadTypesAndExit) {
    screen.Press(Key::AltC);              // close the tip: the Reports menu opens
    screen.Press(Key::Right, Key::Enter); // Help, Contents
    screen.Press(Key::AltC);              // close help: the Help menu opens again
    screen.Press(Key::Up, Key::Enter);    // Memory Status
    screen.Press(Key::Space);             // close it: the Help menu again
    screen.Press(Key::Left, Key::Left, Key::Left, Key::Enter); // Tables, Bread Types
    screen.Press(Key::Down, Key::Down, Key::AltE, Key::CtrlHome);
    screen.Keys("Rye");
    screen.Press(Key::AltO, Key::AltX); // accept, then eXit from inside the screen

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);

    const int tip = screen.KeyWaitShowing("Tip of the Day");
    ASSERT_EQ(tip, 0);
    EXPECT_EQ(screen.KeyWaitShowing(ProgramName + " V" + ProgramVersion + " -- "), 0);
    EXPECT_EQ(screen.KeyWaitShowing("Press F10 or Esc in any screen"), 0);
    const int reports = screen.KeyWaitShowing("Weekly Report", tip + 1);
    ASSERT_GT(reports, tip);
    const int contents = screen.KeyWaitShowing("Everything starts from the menu bar", reports + 1);
    ASSERT_GT(contents, reports);
    const int memory = screen.KeyWaitShowing("Memory Status!", contents + 1);
    ASSERT_GT(memory, contents);
    const int breads = screen.KeyWaitShowing("Edit Bread Type", memory + 1);
    ASSERT_GT(breads, memory);

    EXPECT_EQ(store.Read("Oak-TIPS.TIP"), "\x01");
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), fixtures::BreadTypesBytes({{3, "Rye"}}));
    EXPECT_GE(screen.Presenter().Shutdowns(), 1);
}

TEST_F(WholeProgramTest, EachStartShowsTheNextTip) {
    // Close the tip; from the Reports menu Right twice reaches eXit.
    for (int run = 1; run <= 2; ++run) {
        screen.Press(Key::AltC, Key::Right, Key::Right);
        EXPECT_EQ(RunProgram(), 0);
        ResetOwnState();
    }
    EXPECT_EQ(store.Read("Oak-TIPS.TIP"), "\x02");
    const int first = screen.KeyWaitShowing("Press F10 or Esc in any screen");
    const int second = screen.KeyWaitShowing("Press F1 in any screen or dialog");
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
}

TEST_F(WholeProgramTest, WithTipsSetTheProgramStartsInTheReportsMenu) {
    setenv("TIPS", "yes", 1);
    screen.Press(Key::Right, Key::Right);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeyWaitShowing("Did you know"), -1);
    EXPECT_EQ(screen.KeyWaitShowing("Weekly Report"), 0);
    EXPECT_FALSE(store.Exists("Oak-TIPS.TIP"));
}

TEST_F(WholeProgramTest, LeavingTheBreadScreenUnchangedWritesNoFile) {
    setenv("TIPS", "1", 1);
    screen.Press(Key::Left, Key::Left, Key::Enter, Key::F10);
    // F10 runs the menu from its first bar item; Left wraps to eXit.
    screen.Press(Key::Left, Key::Enter);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_NE(screen.KeyWaitShowing("Bread Types"), -1);
    EXPECT_FALSE(store.Exists("BREAD/Breads.DAT"));
}

TEST_F(WholeProgramTest, EscAndF10ReachTheMenuAndBreadTypesAgainReopensTheSavedScreen) {
    setenv("TIPS", "1", 1);
    screen.Press(Key::Left, Key::Left, Key::Enter); // Tables, Bread Types
    screen.Press(Key::Down, Key::Down, Key::AltE, Key::CtrlHome);
    screen.Keys("Rye");
    screen.Press(Key::AltO);
    // Esc reaches the menu bar; Enter opens Bread, Right twice Tables, Enter Bread Types.
    screen.Press(Key::Esc, Key::Enter, Key::Right, Key::Right, Key::Enter);
    // The screen opened again starts on bread 1: Down edits bread 2.
    screen.Press(Key::Down, Key::AltE, Key::AltC);
    // F10 reaches the menu bar (the program could not end otherwise): Left, eXit.
    screen.Press(Key::F10, Key::Left, Key::Enter);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);

    const int named = screen.KeyWaitShowing("Rye");
    ASSERT_GE(named, 0);
    const int menu = screen.KeyWaitShowing("Meat Sales Groups", named);
    ASSERT_GT(menu, named);
    const int editor = screen.KeyWaitShowing("Edit Bread Type", menu);
    ASSERT_GT(editor, menu);
    EXPECT_NE(screen.Presenter().ScreensAtKeyWaits()[editor].find("Bread number:   2"),
              std::string::npos);
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), fixtures::BreadTypesBytes({{3, "Rye"}}));
}

} // namespace
} // namespace oak
