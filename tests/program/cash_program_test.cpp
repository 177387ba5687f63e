// Cash entries through the real program from start-up to shutdown on the headless
// screen: entering, posting from the menu bar, and a posting interrupted by a kill
// finished by the next start.

#include <csignal>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "daily/cash_entries.h"
#include "daily/cash_posting.h"
#include "fixtures/fixtures.h"
#include "runtime/program_state.h"
#include "shell/startup.h"
#include "support/headless_screen.h"
#include "support/program_start.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

std::string Deposit(std::int32_t cents) {
    return fixtures::JournalRowBytes(
        {fixtures::JournalPostedCash, cents, 0, fixtures::CashDeposit, 0});
}

class CashProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::WriteGlobalDat(store.Path(), "6.07");
        clock->now = {2002, 1, 5, 9, 30, 0, 0};
    }
    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
    test::ProgramStartUp program{"off"}; // straight into the menu, the Reports group open
};

TEST_F(CashProgramTest, DepositsEnteredAndPostedFromTheMenuBarLandInTheirJournals) {
    const std::string till = fixtures::WriteJournal(
        store.Path(), "020105", fixtures::Journal().WholeTicket({{12, 450, 1}}, 36));
    screen.Press(Key::Left, Key::Left, Key::Left, Key::Enter); // Cash, Deposits
    screen.Press(Key::AltA, Key::AltA);                        // add, to the amount
    screen.Keys("1234.5");
    screen.Press(Key::AltO);
    screen.Press(Key::AltA, Key::Tab); // a second one on the 6th
    screen.Keys("06");
    screen.Press(Key::AltA);
    screen.Keys("-20");
    screen.Press(Key::AltO);
    screen.Press(Key::AltS);  // the Cash menu from inside the screen
    screen.Keys("p");         // Post Cash Entries
    screen.Press(Key::Enter); // the notice
    screen.Press(Key::AltX);  // leave the program from the screen

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(screen.Showed("Jan 06, 2002 - Sun    -20.00"));
    EXPECT_TRUE(screen.Showed("Posting procedure complete."));
    EXPECT_EQ(store.Read("REPORTS/020105.JOU"), till + Deposit(123450));
    EXPECT_EQ(store.Read("REPORTS/020106.JOU"), Deposit(-2000));
    EXPECT_TRUE(store.Exists("DATA/Deposit.~MP"));
    EXPECT_EQ(store.Read("DATA/Deposit.~MP"), "");
}

TEST_F(CashProgramTest, APostingKilledAfterItsFirstJournalIsFinishedByTheNextStart) {
    fixtures::WriteCashWork(store.Path(), 2, {{"020105", 1899}, {"020106", 250}});
    const pid_t pid = ::fork();
    if (pid == 0) {
        CashPosting().AfterStep = [](CashPostingStep step, int) {
            if (step == CashPostingStep::JournalAppended) ::raise(SIGKILL);
        };
        LoadCashEntries(CashKind::PayOuts);
        AppendCashEntries(CashKind::PayOuts, CashData().Entries);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(store.Exists("DATA/PayOut.~PS"));
    ASSERT_FALSE(store.Exists("REPORTS/020106.JOU"));
    ResetProgramState();

    screen.Press(Key::Right, Key::Right); // from the Reports group to eXit
    EXPECT_EQ(RunProgram(), 0);
    const auto payOut = [](std::int32_t cents) {
        return fixtures::JournalRowBytes(
            {fixtures::JournalPostedCash, cents, 0, fixtures::CashPayOut, 0});
    };
    EXPECT_EQ(store.Read("REPORTS/020105.JOU"), payOut(1899));
    EXPECT_EQ(store.Read("REPORTS/020106.JOU"), payOut(250));
    EXPECT_EQ(store.Read("DATA/PayOut.~MP"), "");
    EXPECT_FALSE(store.Exists("DATA/PayOut.~PS"));
}

} // namespace
} // namespace oak
