// Cash entries on the real oakleaf binary in a detached tmux session: a deposit and a
// pay-out entered and posted from the menu bar.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/temp_store.h"
#include "support/tmux_session.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

using test::Quoted;

// Today as the program's clock gives it, YYMMDD.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%y%m%d", &local);
    return text;
}

class TmuxCashTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is missing";
        binary = OAK_BINARY_DIR "/oakleaf";
        ASSERT_TRUE(fs::exists(binary));
        tmux = std::make_unique<test::TmuxSession>(
            test::TmuxSession::Options{.name = "oak", .command = "sh", .escapeTimeMs = 0});
        ASSERT_TRUE(tmux->Started());
    }

    bool SendUntilShown(const std::string& keys, const std::string& text) const {
        tmux->Press(keys);
        return WaitFor(text, true);
    }
    bool SendUntilGone(const std::string& keys, const std::string& text) const {
        tmux->Press(keys);
        return WaitFor(text, false);
    }
    bool WaitFor(const std::string& text, bool shown) const {
        return test::WaitFor(
            [&] { return (tmux->Screen().find(text) != std::string::npos) == shown; },
            std::chrono::seconds(60), std::chrono::milliseconds(100));
    }
    std::string Pane() const { return tmux->Screen(); }

    test::TempStore store;
    std::string binary;
    std::unique_ptr<test::TmuxSession> tmux;
};

TEST_F(TmuxCashTest, ADepositAndAPayOutPostedFromTheMenuBarLandInTodaysJournal) {
    const std::string command = "cd " + Quoted(store.Path().string()) +
                                " && env TIPS=1 TERM=tmux-256color " + Quoted(binary) +
                                "; echo oak-ended-$?";
    ASSERT_TRUE(SendUntilShown(Quoted(command) + " Enter", "Weekly Report")) << Pane();
    // Cash (Left three times from Reports), Deposits.
    ASSERT_TRUE(SendUntilShown("Left Left Left Enter", "Deposits Maintenance")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-a", "Edit A Deposit")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-a 1234.5 M-o", "Edit A Deposit")) << Pane();
    ASSERT_TRUE(WaitFor("1234.50", true)) << Pane();
    // The Cash menu from inside the screen, Post Cash Entries.
    ASSERT_TRUE(SendUntilShown("M-s", "Post Cash Entries")) << Pane();
    ASSERT_TRUE(SendUntilShown("p", "Posting procedure complete.")) << Pane();
    ASSERT_TRUE(SendUntilGone("Enter", "Posting procedure complete.")) << Pane();
    ASSERT_TRUE(WaitFor("1234.50", false)) << Pane();

    // Cash, Pay Outs.
    ASSERT_TRUE(SendUntilShown("M-s", "Post Cash Entries")) << Pane();
    ASSERT_TRUE(SendUntilShown("o", "Pay Outs Maintenance")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-a", "Edit a Paid Out")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-a -20 M-o", "Edit a Paid Out")) << Pane();
    ASSERT_TRUE(WaitFor("-20.00", true)) << Pane();
    ASSERT_TRUE(SendUntilShown("M-s", "Post Cash Entries")) << Pane();
    ASSERT_TRUE(SendUntilShown("p", "Posting procedure complete.")) << Pane();
    ASSERT_TRUE(SendUntilGone("Enter", "Posting procedure complete.")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << Pane();

    const auto record = [](std::int32_t cents, int attr) {
        return fixtures::JournalRowBytes({fixtures::JournalPostedCash, cents, 0, attr, 0});
    };
    EXPECT_EQ(store.Read("REPORTS/" + Today() + ".JOU"),
              record(123450, fixtures::CashDeposit) + record(-2000, fixtures::CashPayOut));
    EXPECT_EQ(store.Read("DATA/Deposit.~MP"), "");
    EXPECT_EQ(store.Read("DATA/PayOut.~MP"), "");
    EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
    EXPECT_FALSE(store.Exists("DATA/PayOut.~PS"));
}

} // namespace
} // namespace oak
