// Two workstations on one store entering the day's cash and counts: two instances of
// the real program, each in a process of its own on a headless screen, adding,
// changing and posting entries in an order the test sets. No entry is lost and none
// is posted twice.

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "daily/cash_entries.h"
#include "daily/cash_posting.h"
#include "fixtures/fixtures.h"
#include "support/workstation.h"
#include "support/workstation_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

constexpr const char* DepositFile = "DATA/Deposit.~MP";
constexpr const char* TodaysJournal = "REPORTS/261222.JOU";
constexpr const char* Clash = "Changed or posted on another workstation:";

class DailyWorkstationsTest : public test::WorkstationStoreTest {
protected:
    void SetUp() override { WriteStore({{1, "White"}, {2, "Wheat"}}); }
};

std::string Deposit(std::int32_t cents) {
    return fixtures::JournalRowBytes(
        {fixtures::JournalPostedCash, cents, 0, fixtures::CashDeposit, 0});
}

// From the Reports menu, where the program starts: Cash, Deposits.
void OpenDeposits(test::Workstation& station) {
    test::OpenMenuItem(station, 3, 0);
}

// A deposit dated today (the editor starts on today).
void AddDeposit(test::Workstation& station, const std::string& amount) {
    station.Press(Key::AltA, Key::AltA);
    station.Keys(amount);
    station.Press(Key::AltO);
}

// Post Cash Entries from the Cash menu of the screen, the notice closed.
void PostFromTheScreen(test::Workstation& station) {
    station.Press(Key::AltS);
    station.Keys("p");
    station.Press(Key::Enter);
}

// Both open Deposits; A adds one and leaves; B, opened before A saved, adds another:
// both are kept, nobody is asked or warned. The deposit already there has an amount too
// wide for its line (a damaged file): the merge keeps it as it was.
TEST_F(DailyWorkstationsTest, DepositsAddedOnTwoWorkstationsAreBothKept) {
    fixtures::WriteCashWork(store.Path(), 1, {{"261221", 12345678}});
    test::Workstation a, b;
    for (test::Workstation* station : {&a, &b}) {
        OpenDeposits(*station);
        station->Pause();
    }
    AddDeposit(a, "100");
    a.Press(Key::AltX);
    AddDeposit(b, "200");
    b.Press(Key::AltX);

    a.Start();
    b.Start();
    ASSERT_TRUE(a.WaitPaused());
    ASSERT_TRUE(b.WaitPaused());
    a.Continue();
    EXPECT_EQ(a.Finish(), 0);
    b.Continue();
    EXPECT_EQ(b.Finish(), 0);

    EXPECT_EQ(
        store.Read(DepositFile),
        fixtures::CashEntryBytes({{"261221", 12345678}, {"261222", 10000}, {"261222", 20000}}));
    EXPECT_TRUE(b.Showed("Dec 22, 2026 - Tue    100.00"));
    EXPECT_FALSE(a.Showed(Clash));
    EXPECT_FALSE(b.Showed(Clash));
}

// A posts the deposits B also has on its screen; B then changes or deletes the posted
// deposit, adds one and posts: the posted deposit stays posted once, B's change to it
// is not saved (and B is told so where it was an edit), and B's deposit is posted once.
TEST_F(DailyWorkstationsTest, APostedDepositIsNotBroughtBackAndTheOtherOnesAddedOneIsKept) {
    struct Case {
        const char* label;
        std::vector<int> change; // B's keys on the posted deposit
        std::string typed;       // and the amount typed into its editor
        bool warned;
    };
    const Case cases[] = {
        {"edited there", {Key::AltE, Key::AltA}, "75", true},
        {"deleted there", {Key::AltD}, "", false},
    };
    const std::string before = store.Read(TodaysJournal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Write(TodaysJournal, before);
        fixtures::WriteCashWork(store.Path(), 1, {{"261222", 5000}});
        test::Workstation a, b;
        for (test::Workstation* station : {&a, &b}) {
            OpenDeposits(*station);
            station->Pause();
        }
        PostFromTheScreen(a);
        a.Pause();
        a.Press(Key::AltX);
        for (int key : c.change)
            b.Press(key);
        if (!c.typed.empty()) {
            b.Keys(c.typed);
            b.Press(Key::AltO);
        }
        if (c.warned) b.Press(Key::Enter);
        AddDeposit(b, "300");
        b.Pause();
        PostFromTheScreen(b);
        b.Press(Key::AltX);

        a.Start();
        b.Start();
        ASSERT_TRUE(a.WaitPaused());
        ASSERT_TRUE(b.WaitPaused());
        a.Continue();
        ASSERT_TRUE(a.WaitPaused()); // A has posted
        b.Continue();
        ASSERT_TRUE(b.WaitPaused()); // B has changed the posted deposit and added one
        EXPECT_EQ(store.Read(DepositFile), fixtures::CashEntryBytes({{"261222", 30000}}));
        a.Continue();
        EXPECT_EQ(a.Finish(), 0);
        EXPECT_EQ(store.Read(DepositFile), fixtures::CashEntryBytes({{"261222", 30000}}));
        b.Continue();
        EXPECT_EQ(b.Finish(), 0);

        EXPECT_EQ(store.Read(TodaysJournal), before + Deposit(5000) + Deposit(30000));
        EXPECT_EQ(store.Read(DepositFile), "");
        EXPECT_TRUE(a.Showed("Posting procedure complete."));
        EXPECT_EQ(b.Showed(Clash), c.warned);
        EXPECT_EQ(b.Showed("Your change to Dec 22, 2026 - Tue 50.00 NOT saved!"), c.warned);
    }
}

// A posts while B saves a deposit it adds, at the same moment: whichever gets the work
// file first, the deposit is posted once or waits in the work file, never both or
// neither, and the deposit both had is posted once.
TEST_F(DailyWorkstationsTest, PostingAndAddingAtTheSameMomentLoseNothingAndPostNothingTwice) {
    const std::string before = store.Read(TodaysJournal);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        store.Write(TodaysJournal, before);
        fixtures::WriteCashWork(store.Path(), 1, {{"261222", 5000}});
        test::Workstation a, b;
        for (test::Workstation* station : {&a, &b}) {
            OpenDeposits(*station);
            station->Pause();
        }
        PostFromTheScreen(a);
        a.Press(Key::AltX);
        AddDeposit(b, "400");
        b.Press(Key::AltX);

        a.Start();
        b.Start();
        ASSERT_TRUE(a.WaitPaused());
        ASSERT_TRUE(b.WaitPaused());
        a.Continue();
        b.Continue();
        EXPECT_EQ(a.Finish(), 0);
        EXPECT_EQ(b.Finish(), 0);

        const std::string journal = store.Read(TodaysJournal);
        const std::string waiting = store.Read(DepositFile);
        if (waiting.empty()) {
            EXPECT_EQ(journal, before + Deposit(5000) + Deposit(40000));
        } else {
            EXPECT_EQ(journal, before + Deposit(5000));
            EXPECT_EQ(waiting, fixtures::CashEntryBytes({{"261222", 40000}}));
        }
        EXPECT_FALSE(b.Showed(Clash));
    }
}

// A posting on another workstation was killed right after it wrote its marker, the
// work file still full. A screen opened before saves an entry it added: the posting is
// finished first, so the posted deposit does not come back and the new one is kept.
TEST_F(DailyWorkstationsTest, APostingLeftUnfinishedIsFinishedBeforeTheScreenSaves) {
    const std::string before = store.Read(TodaysJournal);
    fixtures::WriteCashWork(store.Path(), 1, {{"261222", 5000}});
    test::Workstation a;
    OpenDeposits(a);
    a.Pause();
    AddDeposit(a, "300");
    a.Press(Key::AltX);
    a.Start();
    ASSERT_TRUE(a.WaitPaused());

    const pid_t killed = ::fork();
    if (killed == 0) {
        CashPosting().AfterStep = [](CashPostingStep step, int) {
            if (step == CashPostingStep::MarkerWritten) ::raise(SIGKILL);
        };
        LoadCashEntries(CashKind::Deposits);
        AppendCashEntries(CashKind::Deposits, CashData().Entries);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(store.Exists("DATA/Deposit.~PS"));
    ASSERT_EQ(store.Read(DepositFile), fixtures::CashEntryBytes({{"261222", 5000}}));

    a.Continue();
    EXPECT_EQ(a.Finish(), 0);
    EXPECT_EQ(store.Read(TodaysJournal), before + Deposit(5000));
    EXPECT_EQ(store.Read(DepositFile), fixtures::CashEntryBytes({{"261222", 30000}}));
    EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
}

// Both open Baked Counts; A adds an entry and leaves; B, opened before A saved, adds
// another and leaves: the list holds both, in the order saved.
TEST_F(DailyWorkstationsTest, BakedCountsAddedOnTwoWorkstationsAreBothKept) {
    fixtures::WriteCountWork(store.Path(), fixtures::CountWork::Baked, {{2, 500}});
    test::Workstation a, b;
    // Bread, Baked Counts (its second item).
    for (test::Workstation* station : {&a, &b}) {
        test::OpenMenuItem(*station, 4, 1);
        station->Pause();
    }
    // A new entry starts on White; Tab goes on to the count.
    a.Press(Key::Ins, Key::Tab);
    a.Keys("12.5");
    a.Press(Key::AltO, Key::AltX);
    b.Press(Key::Ins, Key::Tab);
    b.Keys("7");
    b.Press(Key::AltO, Key::AltX);

    a.Start();
    b.Start();
    ASSERT_TRUE(a.WaitPaused());
    ASSERT_TRUE(b.WaitPaused());
    a.Continue();
    EXPECT_EQ(a.Finish(), 0);
    b.Continue();
    EXPECT_EQ(b.Finish(), 0);

    EXPECT_EQ(store.Read("BREAD/Baked.~MP"),
              fixtures::BreadCountBytes({{2, 500}, {1, 1250}, {1, 700}}));
    EXPECT_FALSE(b.Showed("Another workstation:"));
}

} // namespace
} // namespace oak
