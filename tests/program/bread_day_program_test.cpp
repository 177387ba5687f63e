// A business day of bread counts through the real program on the headless
// screen: counts entered in the count screens, posted, and a posting cut
// short settled by the next start.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "daily/count_posting.h"
#include "fixtures/fixtures.h"
#include "platform/dos_files.h"
#include "pos/bread_day.h"
#include "shell/startup.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/program_start.h"
#include "support/temp_store.h"
#include "tables/bread_types.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

using fixtures::CountWork;

class BreadDayProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TempStore::ResetProgramState();
        clock->now = {2026, 12, 22, 18, 0, 0, 0};
        fixtures::WriteGlobalDat(store.Path(), "6.07");
        fixtures::WriteBreadTypes(store.Path(), {{1, "White"}, {4, "Honey Oat"}});
    }
    // From a screen: Alt-B opens the Bread menu, Down `down` times, Enter.
    void BreadMenu(int down) {
        screen.Press(Key::AltB);
        for (int i = 0; i < down; ++i)
            screen.Press(Key::Down);
        screen.Press(Key::Enter);
    }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
    test::ProgramStartUp program; // straight into the menu, the Reports group open
};

TEST_F(BreadDayProgramTest, CountsEnteredInTheScreensArePostedAndStartTheNextDay) {
    // From the Reports menu Left four times reaches Bread: Starting Counts.
    screen.Press(Key::Left, Key::Left, Key::Left, Key::Left, Key::Enter);
    screen.Press(Key::Enter);
    screen.Keys("10");
    screen.Press(Key::AltO, Key::Enter);
    screen.Keys("8");
    screen.Press(Key::AltO);
    BreadMenu(1); // Baked Counts: 12 White, then 6.50 Honey Oat
    screen.Press(Key::Ins, Key::Tab);
    screen.Keys("12");
    screen.Press(Key::AltO, Key::Ins, Key::Space, Key::Down, Key::Enter);
    screen.Keys("6.50");
    screen.Press(Key::AltO);
    BreadMenu(2); // Throw-Out Counts: 1.25 White
    screen.Press(Key::Ins, Key::Tab);
    screen.Keys("1.25");
    screen.Press(Key::AltO);
    BreadMenu(4); // Ending Counts: 9 White, 4 Honey Oat
    screen.Press(Key::Enter);
    screen.Keys("9");
    screen.Press(Key::AltO, Key::Enter);
    screen.Keys("4");
    screen.Press(Key::AltO);
    // Post Bread Counts from the screen's menu bar: today, then the notice.
    screen.Press(Key::AltB, Key::Up, Key::Enter, Key::AltP, Key::Space);
    // The ending counts screen opens again: it shows nothing; eXit.
    screen.Press(Key::AltX);

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(screen.Showed("Baked Count Maintenance"));
    EXPECT_TRUE(screen.Showed("Throw - Out Count Maintenance"));
    EXPECT_TRUE(screen.Showed("Posting procedure complete."));
    EXPECT_EQ(store.Read("BREAD/261222.BRD"), fixtures::PostedCountBytes(fixtures::PostedRecords({
                                                  {1, 1000, 1200, 125, 0, 900},
                                                  {4, 800, 650, 0, 0, 400},
                                              })));
    EXPECT_EQ(store.Read("BREAD/Start.~MP"), fixtures::BreadCountBytes({{1, 900}, {4, 400}}));
    for (const char* gone : {"End.~MP", "Baked.~MP", "T-Out.~MP", "Free.~MP", "CntPost.JNL"})
        EXPECT_FALSE(store.Exists(std::string("BREAD/") + gone)) << gone;
}

TEST_F(BreadDayProgramTest, APostingCutShortIsFinishedWhenTheProgramStartsAgain) {
    fixtures::WriteCountWork(store.Path(), CountWork::Start, {{1, 1000}, {4, 800}});
    fixtures::WriteCountWork(store.Path(), CountWork::End, {{1, 900}, {4, 400}});
    // The first run posts and stops as a full disk would while it writes the
    // posted file, after its journal.
    auto writes = std::make_shared<int>(0);
    const PostingFileSteps real = StorePostingFileSteps();
    CountPosting().Files.Write = [writes, real](const std::string& name, std::string_view bytes) {
        if (++*writes == 2) throw dos::DosIoError(dos::Err::DiskFull, "write: disk full");
        real.Write(name, bytes);
    };
    // Bread, Post Bread Counts, Post; the fatal block waits for a key.
    screen.Press(Key::Left, Key::Left, Key::Left, Key::Left, Key::Up, Key::Enter, Key::AltP);
    screen.Press(Key::Space);
    EXPECT_NE(RunProgram(), 0);
    EXPECT_TRUE(store.Exists("BREAD/CntPost.JNL"));
    EXPECT_TRUE(store.Exists("BREAD/End.~MP"));

    // The next start settles it and says so before the menu.
    test::TempStore::ResetProgramState();
    screen.Press(Key::Space, Key::Right, Key::Right);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(screen.Showed("Interrupted count posting completed."));
    EXPECT_EQ(store.Read("BREAD/261222.BRD"), fixtures::PostedCountBytes(fixtures::PostedRecords({
                                                  {1, 1000, 0, 0, 0, 900},
                                                  {4, 800, 0, 0, 0, 400},
                                              })));
    EXPECT_EQ(store.Read("BREAD/Start.~MP"), fixtures::BreadCountBytes({{1, 900}, {4, 400}}));
    EXPECT_FALSE(store.Exists("BREAD/End.~MP"));
    EXPECT_FALSE(store.Exists("BREAD/CntPost.JNL"));
}

} // namespace
} // namespace oak
