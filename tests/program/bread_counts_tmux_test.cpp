// A day of bread counts entered and posted in the real oakleaf binary inside
// a detached tmux session.

#include <string>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/program_tmux.h"

namespace oak {
namespace {

class BreadCountsTmuxTest : public test::ProgramTmuxTest {};

TEST_F(BreadCountsTmuxTest, StartingBakedAndEndingCountsArePostedForToday) {
    fixtures::WriteBreadTypes(store.Path(), {{1, "White"}, {4, "Rye"}});
    const std::string today = test::LocalTodayYYMMDD();
    StartProgram();
    ASSERT_TRUE(Shows("Weekly Report")) << tmux->Screen();

    // Bread, Starting Counts: 10 White, 8 Rye.
    ASSERT_TRUE(SendUntilShown("Left Left Left Left Enter", "Starting Counts Maintenance"))
        << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("Enter", "Edit a Starting Count")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("10 M-o", "10.00")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("Enter", "Edit a Starting Count")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("8 M-o", "8.00")) << tmux->Screen();

    // Bread, Baked Counts: an entry of 12.50 White.
    ASSERT_TRUE(SendUntilShown("M-b Down Enter", "Baked Count Maintenance")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("IC", "Edit a Baked Count")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("Tab 12 . 50 M-o", "12.50")) << tmux->Screen();

    // Bread, Ending Counts: 9 White, 4 Rye.
    ASSERT_TRUE(SendUntilShown("M-b Down Down Down Down Enter", "Ending Counts Maintenance"))
        << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("Enter", "Edit an Ending Count")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("9 M-o", "9.00")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("Enter", "Edit an Ending Count")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("4 M-o", "4.00")) << tmux->Screen();

    // Post Bread Counts from the menu bar of the ending counts screen.
    ASSERT_TRUE(SendUntilShown("M-b Up Enter", "Counts of the business date")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("M-p", "Posting procedure complete.")) << tmux->Screen();
    ASSERT_TRUE(SendUntilGone("Space", "Posting procedure complete.")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << tmux->Screen();

    EXPECT_EQ(store.Read("BREAD/" + today + ".BRD"),
              fixtures::PostedCountBytes(fixtures::PostedRecords({
                  {1, 1000, 1250, 0, 0, 900},
                  {4, 800, 0, 0, 0, 400},
              })));
    EXPECT_EQ(store.Read("BREAD/Start.~MP"), fixtures::BreadCountBytes({{1, 900}, {4, 400}}));
    EXPECT_FALSE(store.Exists("BREAD/End.~MP"));
    EXPECT_FALSE(store.Exists("BREAD/Baked.~MP"));
}

} // namespace
} // namespace oak
