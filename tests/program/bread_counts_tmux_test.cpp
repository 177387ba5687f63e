// A day of bread counts entered and posted in the real oakleaf binary inside
// a detached tmux session.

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

// Today on this machine as YYMMDD, the date the posting dialog starts with.
std::string LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d", &local);
    return text;
}

class BreadCountsTmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::TmuxInstalled()) GTEST_SKIP() << "tmux is missing";
        binary = OAK_BINARY_DIR "/oakleaf";
        ASSERT_TRUE(fs::exists(binary));
        tmux = std::make_unique<test::TmuxSession>(
            test::TmuxSession::Options{.name = "oak", .command = "sh", .escapeTimeMs = 0});
        ASSERT_TRUE(tmux->Started());
    }
    bool Shows(const std::string& text) const {
        return test::WaitFor([&] { return tmux->Screen().find(text) != std::string::npos; },
                             std::chrono::seconds(60), std::chrono::milliseconds(100));
    }
    bool SendUntilGone(const std::string& keys, const std::string& text) const {
        tmux->Press(keys);
        return test::WaitFor([&] { return tmux->Screen().find(text) == std::string::npos; },
                             std::chrono::seconds(60), std::chrono::milliseconds(100));
    }
    bool SendUntilShown(const std::string& keys, const std::string& text) const {
        tmux->Press(keys);
        return Shows(text);
    }

    test::TempStore store;
    std::string binary;
    std::unique_ptr<test::TmuxSession> tmux;
};

TEST_F(BreadCountsTmuxTest, StartingBakedAndEndingCountsArePostedForToday) {
    fixtures::WriteBreadTypes(store.Path(), {{1, "White"}, {4, "Rye"}});
    const std::string today = LocalToday();
    const std::string command = "cd " + Quoted(store.Path().string()) +
                                " && env TIPS=1 TERM=tmux-256color " + Quoted(binary) +
                                "; echo oak-ended-$?";
    tmux->Press(Quoted(command) + " Enter");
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
