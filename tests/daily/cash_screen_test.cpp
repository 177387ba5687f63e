#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "daily/cash_entries.h"
#include "fixtures/fixtures.h"
#include "shell/main_menu.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

class CashScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::OpenProgramResources());
        clock->now = {2002, 1, 5, 9, 30, 0, 0};
    }

    // Whether a key wait showed text (the screen as the user saw it).
    bool Shown(const std::string& text) const {
        for (const std::string& wait : screen.Presenter().ScreensAtKeyWaits())
            if (wait.find(text) != std::string::npos) return true;
        return false;
    }
    // The screen at the last key wait that showed text, "" when none did.
    std::string LastShowing(const std::string& text) const {
        const auto& waits = screen.Presenter().ScreensAtKeyWaits();
        for (auto wait = waits.rbegin(); wait != waits.rend(); ++wait)
            if (wait->find(text) != std::string::npos) return *wait;
        return {};
    }
    std::string Work(int kind) const {
        static const char* const files[] = {"", "DATA/Deposit.~MP", "DATA/PayOut.~MP",
                                            "DATA/CashAdj.~MP", "DATA/CCSettle.~MP"};
        return store.Read(files[kind]);
    }
    void RunDeposits() {
        test::RunUntilScriptEnds([] { RunCashScreen(CashKind::Deposits); });
    }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
};

TEST_F(CashScreenTest, AddingADepositShowsItsLineAndClosingWritesTheRecord) {
    screen.Press(Key::AltA); // Add: the editor starts on today, 01 05 02
    screen.Press(Key::AltA); // to the amount
    screen.Keys("1234.5");
    screen.Press(Key::AltO, Key::AltC); // accept, close the screen
    RunDeposits();
    EXPECT_TRUE(Shown("Edit A Deposit"));
    EXPECT_TRUE(Shown("Jan 05, 2002 - Sat   1234.50"));
    // The date at the end of the line stays hidden.
    EXPECT_FALSE(Shown("1234.50020105"));
    EXPECT_EQ(Work(1), fixtures::CashEntryBytes({{"020105", 123450}}));
}

TEST_F(CashScreenTest, MonthZeroBecomesJanuaryAndThirteenDecember) {
    clock->now = {2002, 3, 5, 9, 30, 0, 0};
    screen.Press(Key::AltA);
    screen.Keys("00");
    screen.Press(Key::Tab); // leaving the month shows 01
    screen.Press(Key::AltA);
    screen.Keys("5");
    screen.Press(Key::AltO);
    screen.Press(Key::AltA);
    screen.Keys("13");
    screen.Press(Key::Tab);
    screen.Keys("34"); // a day above 31 becomes 31
    screen.Press(Key::AltA);
    screen.Keys("6");
    screen.Press(Key::AltO, Key::AltC);
    RunDeposits();
    EXPECT_TRUE(Shown("Month: [03]  Day: [05]  Year: [02]")); // today
    EXPECT_TRUE(Shown("Month: [01]  Day: [05]  Year: [02]"));
    EXPECT_TRUE(Shown("Month: [12]  Day: [31]  Year: [02]"));
    EXPECT_EQ(Work(1), fixtures::CashEntryBytes({{"020105", 500}, {"021231", 600}}));
}

TEST_F(CashScreenTest, ADayTheMonthLacksIsRefusedAndTheFocusGoesToTheDay) {
    screen.Press(Key::AltA);
    screen.Keys("02");
    screen.Press(Key::Tab);
    screen.Keys("31");
    screen.Press(Key::AltA);
    screen.Keys("5");
    screen.Press(Key::AltO);  // refused
    screen.Press(Key::Enter); // the warning
    screen.Keys("28");        // typed into the day
    screen.Press(Key::AltO, Key::AltC);
    RunDeposits();
    EXPECT_NE(LastShowing("Warning!").find("Feb 2002 has only 28 days!"), std::string::npos);
    EXPECT_EQ(Work(1), fixtures::CashEntryBytes({{"020228", 500}}));
}

TEST_F(CashScreenTest, NoAmountIsRefusedAndTheFocusGoesToTheAmount) {
    screen.Press(Key::AltA, Key::AltO); // accept with the amount 0.00
    screen.Press(Key::Enter);           // the warning
    screen.Keys("-7");                  // typed into the amount: a negative pay-out
    screen.Press(Key::AltO, Key::AltC);
    test::RunUntilScriptEnds([] { RunCashScreen(CashKind::PayOuts); });
    EXPECT_TRUE(Shown("Edit a Paid Out"));
    EXPECT_NE(LastShowing("Warning!").find("You must enter a valid amount!"), std::string::npos);
    EXPECT_EQ(Work(2), fixtures::CashEntryBytes({{"020105", -700}}));
}

TEST_F(CashScreenTest, EditAndDeleteKeepEveryOtherEntryAsItWas) {
    // The first amount is too wide for the line (a damaged file): it is kept as read.
    fixtures::WriteCashWork(store.Path(), 4,
                            {{"020105", 12345678}, {"020106", 500}, {"020107", 600}});
    screen.Press(Key::Down, Key::AltE); // edit the second
    screen.Press(Key::AltA);
    screen.Keys("9");
    screen.Press(Key::AltO);
    screen.Press(Key::Down, Key::Down, Key::AltD); // delete the third
    screen.Press(Key::AltC);
    test::RunUntilScriptEnds([] { RunCashScreen(CashKind::CardSettlements); });
    EXPECT_TRUE(Shown("Edit a Credit Card Settlement"));
    EXPECT_EQ(Work(4), fixtures::CashEntryBytes({{"020105", 12345678}, {"020106", 900}}));
}

TEST_F(CashScreenTest, EachKindHasItsTitlesAndLeavingUnchangedWritesNothing) {
    struct Case {
        int kind;
        std::string title, editorTitle;
    };
    const Case cases[] = {
        {1, "Deposits Maintenance", "Edit A Deposit"},
        {2, "Pay Outs Maintenance", "Edit a Paid Out"},
        {3, "Cash Adjustments Maintenance", "Edit a Cash Adjustment"},
        {4, "Credit Card Settlements", "Edit a Credit Card Settlement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        screen.Press(Key::AltA, Key::Esc, Key::AltC); // add, cancel, close
        test::RunUntilScriptEnds([&] { RunCashScreen(c.kind); });
        EXPECT_TRUE(Shown(c.title));
        EXPECT_TRUE(Shown(c.editorTitle));
        EXPECT_EQ(screen.KeysLeft(), 0u);
    }
    EXPECT_TRUE(FindFileNames("DATA\\*.*").empty());
}

// Each accepted change is saved at once. A change the disk could not take stays on the
// screen, and posting, which works on the work file, is refused while it is there.
TEST_F(CashScreenTest, ChangesAreSavedAtOnceAndNothingIsPostedWhileOneIsNotSaved) {
    LoadMainMenu();
    fixtures::WriteCashWork(store.Path(), 1, {{"020105", 100}});
    screen.Press(Key::AltA, Key::AltA);
    screen.Keys("5");
    screen.Press(Key::AltO);
    screen.Press(Key::AltA, Key::AltA);
    screen.Keys("6");
    screen.Press(Key::AltO);
    screen.Press(Key::AltC);
    test::RunUntilScriptEnds([] { RunCashScreen(CashKind::Deposits); });
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(Work(1),
              fixtures::CashEntryBytes({{"020105", 100}, {"020105", 500}, {"020105", 600}}));

    {
        // Through the menu, which offers posting in a cash screen.
        test::FileSizeLimit full(25);
        setenv("TIPS", "off", 1);
        MainMenu().PendingCommand = 401;
        screen.Press(Key::AltA, Key::AltA);
        screen.Keys("7");
        screen.Press(Key::AltO, Key::Enter); // the save fails: the warning
        screen.Press(Key::AltS);
        screen.Keys("p");
        screen.Press(Key::Enter, Key::Enter); // the save fails again; nothing posted
        test::RunUntilScriptEnds(RunMainMenu);
        unsetenv("TIPS");
    }

    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(Shown("Nothing posted: the changes are not saved."));
    EXPECT_TRUE(Shown("Jan 05, 2002 - Sat      7.00"));
    EXPECT_FALSE(store.Exists("REPORTS/020105.JOU"));
    EXPECT_EQ(Work(1),
              fixtures::CashEntryBytes({{"020105", 100}, {"020105", 500}, {"020105", 600}}));
}

TEST_F(CashScreenTest, TheHundredFirstAddDoesNothing) {
    std::vector<fixtures::CashEntry> hundred(100, {"020105", 100});
    fixtures::WriteCashWork(store.Path(), 3, hundred);
    screen.Press(Key::AltA);
    test::RunUntilScriptEnds([] { RunCashScreen(CashKind::CashAdjustments); });
    EXPECT_FALSE(Shown("Edit a Cash Adjustment"));
    EXPECT_EQ(CashData().Count(), 100);
}

} // namespace
} // namespace oak
