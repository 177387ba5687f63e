/*
 * Drives the main menu loop with scripted keys on a headless screen and checks which screens,
 * reports and help topics open, and what state the menu is left in. Tests queue their keys first
 * and then run the loop, either directly when the script makes it return, or through
 * RunUntilScriptEnds when it would go on waiting for keys. Commands travel through MainMenu():
 * PendingCommand names what runs next, Actions holds the functions that run it, and the flags in
 * Items show what is enabled or checked. Recorders placed in Actions stand in for the reports. The
 * last three tests skip the loop and call the key handling on a loaded menu.
 */
#include "shell/main_menu.h"

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "tables/bread_types.h"
#include "tables/table_maintenance.h"
#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

// The item states a screen found when it opened.
struct ItemStates {
    // The order matches the ids 201, 202, 301, 302, 303, because CurrentStates fills the struct by
    // position. True means the item can be chosen.
    bool print, post, add, edit, remove;
    bool operator==(const ItemStates&) const = default;
};

ItemStates CurrentStates() {
    auto on = [](int id) {
        // The false argument only reads the flag; later tests pass true and a value to change it.
        // An item is on when its Disabled flag is 0.
        return MenuItemFlag(MainMenu().Items, id, MenuFlag::Disabled, false) == 0;
    };
    return {on(201), on(202), on(301), on(302), on(303)};
}

bool Checked(int id) {
    return MenuItemFlag(MainMenu().Items, id, MenuFlag::Checked, false) != 0;
}

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its menu resources.
        ASSERT_TRUE(test::OpenProgramResources());
        // With TIPS set no tip window comes up, which would otherwise take the first keys of a
        // script.
        setenv("TIPS", "1", 1);
        // The bread types screen, counted and with the item states it meets.
        MainMenu().Actions.Screens[608] = [this] {
            // Counted and recorded before the real screen runs, so an opening still counts when
            // the script ends inside the screen and the call does not return normally.
            ++breadScreenRuns;
            statesAtOpen.push_back(CurrentStates());
            RunBreadTypesScreen();
        };
        // This window stays at the bottom: RestartMenu closes down to it, and leaving through eXit
        // closes it too, which brings WindowCount() to 0.
        OpenWindow(1, 1, 25, 80, 0, 0x8F, false); // the title screen
    }
    void TearDown() override {
        unsetenv("TIPS");
        // These objects and the environment are shared by the whole process, so whatever one test
        // leaves in them would reach the next.
        BreadTypesData().Reset();
        MainMenu().Reset();
        ScreenMenu().Reset();
    }

    // A fresh main loop over the title screen, for the next run of a test.
    void RestartMenu(const CommandActions& actions = ProgramCommands()) {
        MainMenu().Reset();
        // Replaces the whole set of actions, including the counting wrapper from SetUp. Recorders
        // must therefore be set after this call, and breadScreenRuns no longer counts.
        MainMenu().Actions = actions;
        // A run stopped by the end of its script leaves its windows open for Shows to read; they
        // are cleared here before the next run.
        while (WindowCount() > 1)
            CloseWindow();
    }

    // From the start (Reports menu open): Tables, Bread Types.
    void OpenBreadTypes() { screen.Press(Key::Left, Key::Left, Key::Enter); }

    // Rows count from 1, so row 0 means the text was not found.
    bool Shows(const std::string& text) const { return screen.Find(text).first != 0; }

    test::HeadlessScreen screen;
    test::TempStore store;
    test::ScopedTestClock clock;
    // GoogleTest builds a new fixture object for each test, so both records start empty.
    int breadScreenRuns = 0;
    std::vector<ItemStates> statesAtOpen;
};

TEST_F(MainMenuTest, WithTipsSetTheMenuStartsWithTheReportsMenuOpen) {
    // No keys are queued, so the run stops at the first wait for a key and the screen shows the
    // opening state.
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    EXPECT_TRUE(Shows("Weekly Report"));
    EXPECT_TRUE(Shows("Unposted Bread Usage"));
    EXPECT_FALSE(Shows("Did you know"));
    EXPECT_FALSE(store.Exists("Oak-TIPS.TIP"));
    EXPECT_EQ(screen.RawLine(1).substr(0, 9), "  Bread  ");
}

TEST_F(MainMenuTest, WithoutTipsTheTipOfTheDayComesFirstThenTheReportsMenu) {
    unsetenv("TIPS");
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    EXPECT_TRUE(Shows("Tip of the Day"));
    EXPECT_FALSE(Shows("Weekly Report"));
    // The file is already written while the tip is still on the screen: the count goes to 1 here,
    // and to 2 in the second run, which reads this file.
    EXPECT_EQ(store.Read("Oak-TIPS.TIP"), "\x01");

    RestartMenu();
    screen.Press(Key::AltC);
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    EXPECT_FALSE(Shows("Did you know"));
    EXPECT_TRUE(Shows("Weekly Report"));
    EXPECT_EQ(store.Read("Oak-TIPS.TIP"), "\x02");
}

// Right twice from the Reports menu reaches eXit, a command on the bar.
constexpr int ToExitRight = Key::Right;

TEST_F(MainMenuTest, ExitOnTheBarEndsTheLoopAndClosesTheTitleWindow) {
    screen.Press(ToExitRight, ToExitRight);
    // Called directly because the exit command has to make the loop return by itself.
    RunMainMenu();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(MainMenuTest, HelpCommandsShowTheirTopicAndReopenTheHelpMenu) {
    struct Case {
        std::vector<int> keys; // from the open Reports menu
        std::string text;      // a phrase of the topic shown
    };
    // Right opens Help: Contents, Menus and Keys, This Screen, -, Tip, Memory.
    const std::vector<Case> cases = {
        {{Key::Right, Key::Enter}, "Everything starts from the menu bar"},
        {{Key::Right, Key::Down, Key::Enter}, "The menu bar is always at hand"},
        {{Key::Right, Key::Down, Key::Down, Key::Enter}, "No screen is open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Closes the topic that the previous row left open, so its text cannot satisfy or hide
        // this row's search.
        RestartMenu();
        for (int key : c.keys)
            screen.Press(key);
        EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
        EXPECT_TRUE(Shows(c.text));
    }
}

TEST_F(MainMenuTest, AfterMemoryStatusTheHelpMenuOpensAgain) {
    // Up from Contents wraps to the last item, Memory Status; any key closes it.
    screen.Press(Key::Right, Key::Up, Key::Enter, Key::Space);
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    EXPECT_TRUE(Shows("Menus and Keys"));
    EXPECT_FALSE(Shows("Weekly Report"));
    // The run stopped with the reopened menu waiting for a key. The request for Help still stands
    // and the one for Reports does not, which is what sends the loop back to Help.
    EXPECT_TRUE(MainMenu().OpenHelpNext);
    EXPECT_FALSE(MainMenu().OpenReportsNext);
    EXPECT_EQ(MainMenu().PendingCommand, 0);
}

TEST_F(MainMenuTest, ScreenOpensWithItsItemStates) {
    OpenBreadTypes();
    screen.Press(Key::AltX);
    RunMainMenu();
    ASSERT_EQ(statesAtOpen.size(), 1u);
    EXPECT_EQ(statesAtOpen[0], (ItemStates{true, false, true, true, true}));
    // The check mark marks the open screen, so it must be gone once the screen has closed.
    EXPECT_FALSE(Checked(608));
}

// Choosing the open screen makes it leave while its own command stays pending, so the loop finds
// 608 again and runs it a second time. The script ends inside that second opening, which is why
// the check mark is still set.
TEST_F(MainMenuTest, ChoosingTheOpenScreenAgainClosesAndReopensIt) {
    OpenBreadTypes();
    // Rename bread 1, then Tables, Bread Types from inside the screen.
    screen.Press(Key::AltE, Key::CtrlHome);
    screen.Keys("Rye");
    screen.Press(Key::AltO, Key::AltT, Key::Enter);
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    EXPECT_EQ(breadScreenRuns, 2);
    EXPECT_TRUE(Checked(608));
    // Closing saved the change before the screen opened again.
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), fixtures::BreadTypesBytes({{1, "Rye"}}));
    EXPECT_TRUE(Shows("Bread Types"));
}

TEST_F(MainMenuTest, ExitFromInsideAScreenClosesItAndEndsTheLoop) {
    OpenBreadTypes();
    screen.Press(Key::AltX);
    RunMainMenu();
    EXPECT_EQ(breadScreenRuns, 1);
    // The exit command stays pending after the loop, unlike a screen closed by its own button,
    // which leaves 0.
    EXPECT_EQ(MainMenu().PendingCommand, 9999);
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(MainMenuTest, WeeklyReportFromInsideAScreenRunsAndReopensTheScreen) {
    fixtures::WriteJournal(store.Path(), "261220", fixtures::Journal().Ticket());
    // Two days are needed to show that the newest is offered: 261221 must reach the report, not
    // 261220.
    fixtures::WriteJournal(store.Path(), "261221", fixtures::Journal().Ticket());
    std::vector<std::int32_t> built;
    // The recorder replaces just the building of the report; the date dialog before it and the
    // output dialog after it still run and take their keys.
    MainMenu().Actions.WeeklyReport = [&](std::int32_t date) { built.push_back(date); };
    OpenBreadTypes();
    // Reports, Weekly Report; OK takes the newest date; C closes the output dialog.
    screen.Press(Key::AltR, Key::Enter, Key::AltO);
    screen.Keys("c");
    screen.Press(Key::AltX);
    RunMainMenu();
    EXPECT_EQ(built, std::vector<std::int32_t>{261221});
    EXPECT_EQ(breadScreenRuns, 2);
    // The second opening set the screen's states again.
    ASSERT_EQ(statesAtOpen.size(), 2u);
    // A report run from the main loop leaves just the print item on, so the reopened screen has to
    // switch the three item commands on again. Posting stays off for this screen.
    EXPECT_EQ(statesAtOpen[1], (ItemStates{true, false, true, true, true}));
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(MainMenuTest, PostingFromInsideAScreenReopensTheScreen) {
    int posts = 0;
    MainMenu().Actions.PostCounts = [&] { ++posts; };
    OpenBreadTypes();
    // Bread menu (Alt-B): Up from the first item wraps to Post Bread Counts.
    screen.Press(Key::AltB, Key::Up, Key::Enter, Key::AltX);
    RunMainMenu();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(breadScreenRuns, 2);
}

TEST_F(MainMenuTest, ReportFromTheMainLoopSwitchesItemsOffAndReopensReports) {
    fixtures::WriteJournal(store.Path(), "261221", fixtures::Journal().Ticket());
    std::vector<std::int32_t> built;
    MainMenu().Actions.WeeklyReport = [&](std::int32_t date) { built.push_back(date); };
    screen.Press(Key::Enter, Key::AltO);
    screen.Keys("c");
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    EXPECT_EQ(built, std::vector<std::int32_t>{261221});
    // No screen is open here, so the listing and item commands must be off; compare the states a
    // bread screen meets.
    EXPECT_EQ(CurrentStates(), (ItemStates{true, false, false, false, false}));
    EXPECT_TRUE(Shows("Weekly Report"));
    EXPECT_EQ(MainMenu().PendingCommand, 0);
}

TEST_F(MainMenuTest, BreadUsageReportsRunOverTheChosenRangeThenTheOutputDialog) {
    for (const char* day : {"261219", "261220", "261221"})
        fixtures::WriteJournal(store.Path(), day, fixtures::Journal().Ticket());
    struct Case {
        int down; // from Weekly Report
        std::string title;
    };
    const std::vector<Case> cases = {{1, "Unposted Bread Usage Report"}, {2, "Bread Usage Report"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Has to come before the recorders are set, since it replaces Actions.
        RestartMenu();
        std::vector<std::string> calls;
        // The report gets the list of journal names and two positions in it. The first six
        // characters of a name are its day, so choosing the newest day at both ends records
        // "261221-261221".
        auto record = [&](const std::vector<std::string>& names, int from, int to) {
            calls.push_back(names[from].substr(0, 6) + "-" + names[to].substr(0, 6));
        };
        MainMenu().Actions.UnpostedBreadUsageReport = record;
        MainMenu().Actions.BreadUsageReport = record;
        for (int i = 0; i < c.down; ++i)
            screen.Press(Key::Down);
        // Both lists start on the newest day; OK is Alt-K.
        screen.Press(Key::Enter, Key::AltK);
        // The script stops with the output dialog open, so the title and date range below are read
        // from it.
        EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
        EXPECT_EQ(calls, std::vector<std::string>{"261221-261221"});
        EXPECT_TRUE(Shows(c.title));
        EXPECT_TRUE(Shows("Dec 21, 2026 -- Dec 21, 2026"));
    }
}

// Days are written as yymmdd, and a number drops leading zeros: "000102" becomes 102 and "050101"
// becomes 50101. The dialog must still show Jan 02, 2000 and Jan 01, 2005.
TEST_F(MainMenuTest, DatesOfTheFirstYearsOfTheCenturyReachTheOutputDialog) {
    struct Case {
        std::string day; // the one journal of the store
        std::string title;
        std::vector<int> keys; // from the open Reports menu to the output dialog
        std::string dates;
    };
    const std::vector<Case> cases = {
        {"000102",
         "Weekly Oakleaf Report",
         {Key::Enter, Key::AltO},
         "Jan 02, 2000 -- Jan 02, 2000"},
        {"050101",
         "Unposted Bread Usage Report",
         {Key::Down, Key::Enter, Key::AltK},
         "Jan 01, 2005 -- Jan 01, 2005"},
        {"000102",
         "Bread Usage Report",
         {Key::Down, Key::Down, Key::Enter, Key::AltK},
         "Jan 02, 2000 -- Jan 02, 2000"},
    };
    CommandActions actions;
    actions.WeeklyReport = [](std::int32_t) {};
    actions.UnpostedBreadUsageReport = [](const std::vector<std::string>&, int, int) {};
    actions.BreadUsageReport = [](const std::vector<std::string>&, int, int) {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RestartMenu(actions);
        // The store is shared by the rows, and the dialogs start on the newest day. Without this,
        // the 050101 journal of the second row would be offered in the third, which expects
        // 000102.
        for (const char* day : {"000102", "050101"})
            store.Remove(std::string("REPORTS/") + day + ".JOU");
        fixtures::WriteJournal(store.Path(), c.day, fixtures::Journal().Ticket());
        for (int key : c.keys)
            screen.Press(key);
        EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
        EXPECT_TRUE(Shows(c.title));
        EXPECT_TRUE(Shows(c.dates));
    }
}

TEST_F(MainMenuTest, CancelledDateRunsNoReport) {
    fixtures::WriteJournal(store.Path(), "261221", fixtures::Journal().Ticket());
    int built = 0;
    MainMenu().Actions.WeeklyReport = [&](std::int32_t) { ++built; };
    // After the cancel the Reports menu must be open again, because the two Right keys reach eXit
    // only from there.
    screen.Press(Key::Enter, Key::AltC, ToExitRight, ToExitRight);
    RunMainMenu();
    EXPECT_EQ(built, 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(MainMenuTest, HelpFromInsideAScreenShowsTheScreenTopicAndStays) {
    OpenBreadTypes();
    // Help (Alt-H), This Screen (third item).
    screen.Press(Key::AltH, Key::Down, Key::Down, Key::Enter);
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    // The topic is the one for maintenance screens, not the "No screen is open" text that the same
    // command gives from the main loop. One opening shows that help came up over the screen
    // without closing it.
    EXPECT_TRUE(Shows("A maintenance screen shows one table"));
    EXPECT_EQ(breadScreenRuns, 1);
}

TEST_F(MainMenuTest, HelpClosedInsideAScreenReturnsToTheSameScreen) {
    OpenBreadTypes();
    screen.Press(Key::AltH, Key::Enter, Key::AltC, Key::AltX);
    RunMainMenu();
    // Had help closed the screen, Alt-X would have met a second opening and the count would be 2.
    EXPECT_EQ(breadScreenRuns, 1);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(MainMenuTest, CommandsWithoutTheirScreenYetDoNothing) {
    // Cash (Left three times from Reports), Deposits, here without its screen:
    // nothing happens and the menu runs again; from inside the bread screen the
    // screen stays open.
    MainMenu().Actions.Screens.erase(Command::Deposits);
    screen.Press(Key::Left, Key::Left, Key::Left, Key::Enter);
    // Queued right behind the first part: the path starts from the Reports menu, so it works only
    // if the loop has opened that menu again after the command without a screen.
    OpenBreadTypes();
    screen.Press(Key::AltS, Key::Enter, Key::AltX);
    RunMainMenu();
    EXPECT_EQ(breadScreenRuns, 1);
    EXPECT_FALSE(Checked(401));
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(MainMenuTest, ScreenClosedByItsOwnButtonReturnsToTheMenu) {
    int runs = 0;
    MainMenu().Actions.Screens[601] = [&] {
        // Ends the test with an error after the third run, where a loop that kept reopening the
        // screen would otherwise never stop.
        if (++runs > 3) throw std::runtime_error("screen reopened without a command");
    };
    // Tables, Meat Sales Groups (fourth line, after a separator).
    screen.Press(Key::Left, Key::Left, Key::Down, Key::Down, Key::Enter);
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    EXPECT_EQ(runs, 1);
    // The command has to be cleared when the screen returns by itself, or the loop would run 601
    // again.
    EXPECT_EQ(MainMenu().PendingCommand, 0);
}

TEST_F(MainMenuTest, ScreenSwitchedToAndClosedByItsOwnButtonLosesItsCheckMark) {
    int runs = 0;
    MainMenu().Actions.Screens[601] = [&] {
        if (++runs > 3) throw std::runtime_error("screen reopened without a command");
    };
    OpenBreadTypes();
    // From inside: Tables, Meat Sales Groups; that screen closes at once.
    screen.Press(Key::AltT, Key::Down, Key::Down, Key::Enter);
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
    EXPECT_EQ(breadScreenRuns, 1);
    EXPECT_EQ(runs, 1);
    // Both marks are checked because the switch passes through two screens: 608 is left by a menu
    // command, 601 by returning on its own.
    EXPECT_FALSE(Checked(601));
    EXPECT_FALSE(Checked(608));
    EXPECT_EQ(MainMenu().PendingCommand, 0);
}

// A screen leaves the listing and item commands on; chosen with no screen open
// they do nothing and the menu runs again.
TEST_F(MainMenuTest, ScreenCommandsChosenWithNoScreenOpenDoNothing) {
    struct Case {
        std::string label;
        std::vector<int> keys; // from the bar with Bread highlighted
    };
    const std::vector<Case> cases = {
        {"Item, Add", {Key::Right, Key::Right, Key::Right, Key::Enter, Key::Enter}},
        {"Item, Delete", {Key::Right, Key::Right, Key::Right, Key::Enter, Key::Up, Key::Enter}},
        {"Reports, Table Listing",
         {Key::Right, Key::Right, Key::Right, Key::Right, Key::Enter, Key::Up, Key::Enter}},
    };
    CommandActions actions;
    // Returns at once, which is enough to leave the listing and item commands switched on with no
    // screen open.
    actions.Screens[601] = [] {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RestartMenu(actions);
        // Tables, Meat Sales Groups, which closes at once.
        screen.Press(Key::Left, Key::Left, Key::Down, Key::Down, Key::Enter);
        for (int key : c.keys)
            screen.Press(key);
        EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(MainMenu().PendingCommand, 0);
        // The choice must not switch the items off either; they stay as the closed screen left
        // them.
        EXPECT_EQ(CurrentStates(), (ItemStates{true, false, true, true, true}));
    }
}

TEST_F(MainMenuTest, ItemCommandsQueueTheKeysOfTheScreenList) {
    // The loop does not run in this test, so the menu has to be loaded by hand.
    LoadMainMenu();
    struct Case {
        int down; // steps from Add
        int key;
    };
    const std::vector<Case> cases = {{0, Key::Ins}, {1, Key::Enter}, {2, Key::Del}};
    // Clears the Disabled flag, as an open screen would, so that the three commands can be chosen.
    for (int id : {301, 302, 303})
        MenuItemFlag(MainMenu().Items, id, MenuFlag::Disabled, true, 0);
    for (const Case& c : cases) {
        for (int i = 0; i < c.down; ++i)
            screen.Press(Key::Down);
        screen.Press(Key::Enter);
        int result = -1;
        HandleScreenMenuKey(Key::AltI, result);
        // 0 keeps the screen open. The command itself arrives as a key that the screen reads next:
        // one step down from Add gives Enter, two give Del. Starting from -1 shows that the
        // handler really wrote the result.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(GetKey(), c.key);
    }
}

TEST_F(MainMenuTest, ScreenMenuKeyResults) {
    LoadMainMenu();
    struct Case {
        std::string label;
        int key;
        std::vector<int> keys;
        int result;
        int pending;
    };
    for (int id : {201, 202})
        MenuItemFlag(MainMenu().Items, id, MenuFlag::Disabled, true, 0);
    // The result tells the open screen what to do, and the pending command tells the loop what
    // follows. 201 and 202 are handed to the screen with 608 untouched. 9999 makes it leave, for
    // another screen (609), for itself again (608) or for the end of the program (9999).
    const std::vector<Case> cases = {
        {"menu left with Esc", Key::F10, {Key::Esc}, 0, 608},
        {"table listing", Key::AltR, {Key::Up, Key::Enter}, 201, 608},
        {"post cash entries", Key::AltS, {Key::Up, Key::Enter}, 202, 608},
        {"another screen", Key::AltT, {Key::Down, Key::Enter}, 9999, 609},
        {"the open screen again", Key::AltT, {Key::Enter}, 9999, 608},
        {"exit", Key::AltX, {}, 9999, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set for each row as if the bread screen were open, since some rows change it.
        MainMenu().PendingCommand = 608;
        for (int key : c.keys)
            screen.Press(key);
        int result = -1;
        HandleScreenMenuKey(c.key, result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(MainMenu().PendingCommand, c.pending);
        EXPECT_EQ(screen.KeysLeft(), 0u);
    }
}

TEST_F(MainMenuTest, MenuKeysAreTheAcceleratorsThenF10AndEsc) {
    LoadMainMenu();
    const std::string expected = {
        static_cast<char>(Key::AltB), static_cast<char>(Key::AltS), static_cast<char>(Key::AltT),
        static_cast<char>(Key::AltI), static_cast<char>(Key::AltR), static_cast<char>(Key::AltH),
        static_cast<char>(Key::AltX), static_cast<char>(Key::F10),  static_cast<char>(Key::Esc)};
    EXPECT_EQ(MenuKeys(), expected);
    // Loading the menu also gives the screens these keys and a handler, so a screen can pass menu
    // keys on without the main loop having run.
    EXPECT_EQ(ScreenMenu().Keys, expected);
    EXPECT_TRUE(static_cast<bool>(ScreenMenu().Handle));
}

} // namespace
} // namespace oak
