// The bread usage report chosen from the menu bar of a count screen, in the
// real oakleaf binary inside a detached tmux session: the range, the viewer,
// the text export and the way back to the screen.

#include <string>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/program_tmux.h"

namespace oak {
namespace {

namespace fx = fixtures;

class BreadUsageTmuxTest : public test::ProgramTmuxTest {};

// The report file's lines without their trailing blanks, each ended by CR LF.
std::string ExportOf(const std::string& report) {
    std::string text;
    for (std::size_t at = 0; at < report.size(); at += 80) {
        std::string line = report.substr(at, 80);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\r\n";
    }
    return text;
}

TEST_F(BreadUsageTmuxTest, FromTheEndingCountsScreenViewedExportedAndBack) {
    fx::WriteBreadTypes(store.Path(), {{1, "White"}, {2, "Wheat"}});
    fx::WriteRecipe(store.Path(), 1, {{12, 50}});
    for (const char* day : {"261219", "261220", "261221"}) {
        fx::WriteJournal(store.Path(), day, fx::Journal().Ticket().Item(12, 495).Item(12, 495));
        fx::WritePostedCounts(store.Path(), day,
                              fx::PostedRecords({{1, 1000, 500, 0, 0, 1000}, {2, 0, 0, 0, 0, 0}}));
    }
    StartProgram();
    ASSERT_TRUE(Shows("Weekly Report")) << tmux->Screen();
    // Bread, Ending Counts.
    ASSERT_TRUE(SendUntilShown("Left Left Left Left Down Down Down Down Enter",
                               "Ending Counts Maintenance"))
        << tmux->Screen();

    // Reports, Bread Usage Report: "to" on the oldest day, "from" on the newest.
    ASSERT_TRUE(SendUntilShown("M-r Down Down Enter", "Choose the Dates")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("Tab Space Home Enter M-k", "Report Output")) << tmux->Screen();
    EXPECT_TRUE(Shows("Bread Usage Report")) << tmux->Screen();
    EXPECT_TRUE(Shows("Dec 19, 2026 -- Dec 21, 2026")) << tmux->Screen();

    ASSERT_TRUE(SendUntilShown("M-v", "** Report Viewer **")) << tmux->Screen();
    EXPECT_TRUE(Shows("Report For: Dec 19, 2026 -----> Dec 21, 2026")) << tmux->Screen();
    EXPECT_TRUE(Shows("    Theoretical Usage:    3.00")) << tmux->Screen();
    ASSERT_TRUE(tmux->PressWhenSettled("Escape")) << tmux->Screen();
    ASSERT_TRUE(Shows("Report Output")) << tmux->Screen();

    ASSERT_TRUE(SendUntilShown("M-f", "BreadUse.TXT")) << tmux->Screen();
    tmux->Press("M-o");
    ASSERT_TRUE(test::WaitFor([&] { return store.Exists("BreadUse.TXT"); })) << tmux->Screen();

    // Closing the output dialog opens the ending counts screen again.
    ASSERT_TRUE(SendUntilShown("M-c", "Ending Counts Maintenance")) << tmux->Screen();
    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << tmux->Screen();
    EXPECT_EQ(store.Read("BreadUse.TXT"), ExportOf(store.Read("REPORTS/Report.RP")));
}

} // namespace
} // namespace oak
