// The real oakleaf binary in a detached tmux session: the terminal presenter
// and the key decoding as a user meets them.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/program_tmux.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

using test::Quoted;

class TmuxProgramTest : public test::ProgramTmuxTest {
protected:
    // A lone Esc waits for the screen to settle first, or it and the next key
    // read as Alt.
    bool SendAndWaitForChange(const std::string& keys) const {
        return tmux->PressWhenSettled(keys);
    }
};

TEST_F(TmuxProgramTest, TitleTipMenuBreadTypesAndExitBackToTheShell) {
    StartProgram("");

    ASSERT_TRUE(Shows("Tip of the Day")) << Pane();
    EXPECT_NE(Pane().find("Oakleaf V"), std::string::npos);
    ASSERT_TRUE(SendUntilShown("M-c", "Weekly Report")) << Pane();
    // Tables, Bread Types.
    ASSERT_TRUE(SendUntilShown("Left Left Enter", "F10 or Esc: menu bar")) << Pane();
    EXPECT_NE(Pane().find("Bread Types"), std::string::npos);
    ASSERT_TRUE(SendUntilShown("Down Down M-e", "Edit Bread Type")) << Pane();
    ASSERT_TRUE(SendUntilShown("C-Home Rye M-o", "Rye")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << Pane();
    const std::string shell = Pane();
    EXPECT_EQ(shell.find("Weekly Report"), std::string::npos);
    EXPECT_EQ(shell.find("Bread Types"), std::string::npos);
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), fixtures::BreadTypesBytes({{3, "Rye"}}));
    EXPECT_EQ(store.Read("Oak-TIPS.TIP"), "\x01");
}

TEST_F(TmuxProgramTest, LettersTheFieldsDoNotTakeLeaveTheEditorAndItsFocusAlone) {
    StartProgram();
    ASSERT_TRUE(Shows("Weekly Report")) << Pane();
    ASSERT_TRUE(SendUntilShown("Left Left Enter", "F10 or Esc: menu bar")) << Pane();
    ASSERT_TRUE(SendUntilShown("Down Down M-e", "Edit Bread Type")) << Pane();
    ASSERT_TRUE(SendUntilShown("C-Home", "Edit Bread Type")) << Pane();
    tmux->Type("Ab");
    ASSERT_TRUE(Shows("[Ab")) << Pane();
    // "é" would be code 130 (an Alt key that pressed Cancel's neighbour), "ü" 129; "€"
    // has no code at all. Each is dropped; the editor, its focus and the name stay.
    for (const std::string letter : {"é", "ü", "€"}) {
        tmux->Type(letter);
        ASSERT_TRUE(Shows("Edit Bread Type")) << letter << "\n" << Pane();
    }
    // A Space and a letter typed next land in the name: the focus never moved to a button.
    tmux->Type(" c");
    ASSERT_TRUE(Shows("[Ab c")) << Pane();
    EXPECT_NE(Pane().find("Edit Bread Type"), std::string::npos) << Pane();
    ASSERT_TRUE(SendUntilGone("M-o", "Edit Bread Type")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << Pane();
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), fixtures::BreadTypesBytes({{3, "Ab c"}}));
}

TEST_F(TmuxProgramTest, EachStartShowsTheNextTipAndTipsSetStartsInTheReportsMenu) {
    struct Run {
        std::string tips;  // TIPS for this start
        std::string shown; // the first thing the start shows
        std::string counter;
    };
    const std::vector<Run> runs = {
        {"", "Press F10 or Esc in any screen", "\x01"},
        {"", "Press F1 in any screen or dialog", "\x02"},
        {"yes", "Weekly Report", "\x02"},
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        SCOPED_TRACE(run.shown);
        const std::string marker = "oak-run" + std::to_string(i);
        StartProgram(run.tips, marker);
        ASSERT_TRUE(Shows(run.shown)) << Pane();
        if (run.tips.empty()) {
            EXPECT_NE(Pane().find("Tip of the Day"), std::string::npos);
            ASSERT_TRUE(SendUntilShown("M-c", "Weekly Report")) << Pane();
        } else {
            EXPECT_EQ(Pane().find("Did you know"), std::string::npos);
        }
        // From the open Reports menu, Right twice reaches eXit on the bar.
        ASSERT_TRUE(SendUntilShown("Right Right", marker + "-0")) << Pane();
        EXPECT_EQ(store.Read("Oak-TIPS.TIP"), run.counter);
        ASSERT_TRUE(SendUntilGone("clear Enter", marker)) << Pane();
    }
}

// A terminal without back-colour erase is not cleared blank by blank before the
// first screen is painted over it: every cell is sent once.
TEST_F(TmuxProgramTest, TheFirstPaintSendsEachCellOnce) {
    const fs::path log = tmux->File("output");
    tmux->Run("pipe-pane -t oak -o " + Quoted("cat >> " + Quoted(log.string())));
    StartProgram("yes", "oak-painted");
    ASSERT_TRUE(Shows("Weekly Report")) << Pane();
    ASSERT_TRUE(test::WaitFor(
        [&] { return test::ReadFile(log).find("Weekly Report") != std::string::npos; }));
    const std::string output = test::ReadFile(log);
    const auto blanks = std::count(output.begin(), output.end(), ' ');
    EXPECT_LT(blanks, 2000) << output.size() << " bytes";
    EXPECT_GT(blanks, 1000) << "the title screen is mostly blank cells";
    ASSERT_TRUE(SendUntilShown("Right Right", "oak-painted-0")) << Pane();
    tmux->Run("pipe-pane -t oak");
}

TEST_F(TmuxProgramTest, HelpMemoryStatusAndBreadTypesAgainThroughF10AndEsc) {
    StartProgram();
    ASSERT_TRUE(Shows("Weekly Report")) << Pane();
    // Help, Contents.
    ASSERT_TRUE(SendUntilShown("Right Enter", "Everything starts from the menu bar")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-c", "Everything starts from the menu bar")) << Pane();
    ASSERT_TRUE(Shows("Memory Status")) << Pane();
    // Memory Status is the last item of the Help menu; any key closes it.
    ASSERT_TRUE(SendUntilShown("Up Enter", "Memory Status!")) << Pane();
    ASSERT_TRUE(SendUntilGone("Space", "Memory Status!")) << Pane();
    // Tables, Bread Types; bread 3 selected.
    ASSERT_TRUE(SendUntilShown("Left Left Left Enter", "F10 or Esc: menu bar")) << Pane();
    // F10 reaches the menu bar; Enter opens Bread, Right twice Tables, Enter Bread Types.
    ASSERT_TRUE(SendUntilShown("Down Down F10 Enter", "Starting Counts")) << Pane();
    ASSERT_TRUE(SendUntilShown("Right Right", "Meat Sales Groups")) << Pane();
    ASSERT_TRUE(SendUntilGone("Enter", "Meat Sales Groups")) << Pane();
    // The screen opened again starts on bread 1.
    ASSERT_TRUE(SendUntilShown("Down M-e", "Edit Bread Type")) << Pane();
    EXPECT_NE(Pane().find("Bread number:   2"), std::string::npos) << Pane();
    // Esc cancels the editor; Esc in the screen reaches the menu bar: Left, eXit.
    ASSERT_TRUE(SendUntilGone("Escape", "Edit Bread Type")) << Pane();
    ASSERT_TRUE(SendAndWaitForChange("Escape")) << Pane();
    ASSERT_TRUE(SendUntilShown("Left Enter", "oak-ended-0")) << Pane();
    EXPECT_FALSE(store.Exists("BREAD/Breads.DAT"));
    EXPECT_FALSE(store.Exists("Oak-TIPS.TIP"));
}

TEST_F(TmuxProgramTest, RecipeLineForAProductFoundByItsFirstLetters) {
    fixtures::WriteProducts(store.Path(), {{1, "Turkey 6in"}, {5, "Ham & Swiss 6in"}});
    fixtures::WriteBreadTypes(store.Path(), {{1, "White"}, {2, "Wheat"}});
    StartProgram();
    ASSERT_TRUE(Shows("Weekly Report")) << Pane();
    // Tables, Bread Type PLUs; the recipe of bread 2.
    ASSERT_TRUE(SendUntilShown("Left Left p", "Bread Type PLU Assignments")) << Pane();
    ASSERT_TRUE(SendUntilShown("Down M-e", "Bread Recipe")) << Pane();
    EXPECT_NE(Pane().find("Wheat"), std::string::npos) << Pane();
    ASSERT_TRUE(SendUntilShown("M-a", "Edit a Recipe Line")) << Pane();
    // "HA" opens the product list on Ham & Swiss; Enter takes it, then 1.00.
    ASSERT_TRUE(SendUntilShown("HA", "Ham & Swiss")) << Pane();
    ASSERT_TRUE(SendUntilShown("Enter 1 M-o", "Ham & Swiss 6in       5    1.00")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-c", "Bread Recipe")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << Pane();
    EXPECT_EQ(store.Read("BREAD/RECIPE/02.RCP"), fixtures::PluQuantityBytes({{5, 100}}));
}

} // namespace
} // namespace oak
