// Cash entries on the real oakleaf binary in a detached tmux session: a deposit and a
// pay-out entered and posted from the menu bar.

#include <string>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/program_tmux.h"

namespace oak {
namespace {

class TmuxCashTest : public test::ProgramTmuxTest {};

TEST_F(TmuxCashTest, ADepositAndAPayOutPostedFromTheMenuBarLandInTodaysJournal) {
    StartProgram();
    ASSERT_TRUE(Shows("Weekly Report")) << Pane();
    // Cash (Left three times from Reports), Deposits.
    ASSERT_TRUE(SendUntilShown("Left Left Left Enter", "Deposits Maintenance")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-a", "Edit A Deposit")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-a 1234.5 M-o", "Edit A Deposit")) << Pane();
    ASSERT_TRUE(Shows("1234.50")) << Pane();
    // The Cash menu from inside the screen, Post Cash Entries.
    ASSERT_TRUE(SendUntilShown("M-s", "Post Cash Entries")) << Pane();
    ASSERT_TRUE(SendUntilShown("p", "Posting procedure complete.")) << Pane();
    ASSERT_TRUE(SendUntilGone("Enter", "Posting procedure complete.")) << Pane();
    ASSERT_TRUE(Gone("1234.50")) << Pane();

    // Cash, Pay Outs.
    ASSERT_TRUE(SendUntilShown("M-s", "Post Cash Entries")) << Pane();
    ASSERT_TRUE(SendUntilShown("o", "Pay Outs Maintenance")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-a", "Edit a Paid Out")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-a -20 M-o", "Edit a Paid Out")) << Pane();
    ASSERT_TRUE(Shows("-20.00")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-s", "Post Cash Entries")) << Pane();
    ASSERT_TRUE(SendUntilShown("p", "Posting procedure complete.")) << Pane();
    ASSERT_TRUE(SendUntilGone("Enter", "Posting procedure complete.")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << Pane();

    const auto record = [](std::int32_t cents, int attr) {
        return fixtures::JournalRowBytes({fixtures::JournalPostedCash, cents, 0, attr, 0});
    };
    EXPECT_EQ(store.Read("REPORTS/" + test::LocalTodayYYMMDD() + ".JOU"),
              record(123450, fixtures::CashDeposit) + record(-2000, fixtures::CashPayOut));
    EXPECT_EQ(store.Read("DATA/Deposit.~MP"), "");
    EXPECT_EQ(store.Read("DATA/PayOut.~MP"), "");
    EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
    EXPECT_FALSE(store.Exists("DATA/PayOut.~PS"));
}

} // namespace
} // namespace oak
