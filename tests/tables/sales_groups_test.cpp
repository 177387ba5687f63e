/*
 * Checks the meat and catering sales group lists from file to screen and back. A list file holds
 * two-byte group numbers in list order; loading joins them with the names from the groups file
 * into text lines, and saving takes the numbers back out of the lines. Names therefore have to be
 * loaded before lines are made. The screen tests queue all their keys first, then run the screen
 * and compare the files afterwards, so unused keys reveal a path that went differently.
 */
#include "tables/sales_groups.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "report_output/report_writer.h"
#include "runtime/settings.h"
#include "shell/main_menu.h"
#include "storage/data_files.h"
#include "support/program_screen.h"
#include "tables/listing_report.h"
#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

const std::string MeatFile = "DATA/MGroups.DAT";
const std::string CateringFile = "DATA/CGroups.DAT";
const std::string NamesFile = "DATA/Groups.DAT";

// Builds the expected line: the name in 15 columns, the number right-aligned in two. The min keeps
// the unsigned subtraction from wrapping when the number has three digits; group 6 gets one blank
// before it and group 12 none.
std::string Named(const std::string& name, int group) {
    std::string number = std::to_string(group);
    return fixtures::Padded(name, 15) +
           std::string(2 - std::min<std::size_t>(2, number.size()), ' ') + number;
}

// Lines are numbered from 1 up to and including Count.
std::vector<std::string> Lines(const TableLines& table) {
    std::vector<std::string> lines;
    for (int n = 1; n <= table.Count; ++n)
        lines.push_back(table.Line(n));
    return lines;
}

class SalesGroupsTest : public test::ProgramScreenTest {
protected:
    void SetUp() override {
        ProgramScreenTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before the store is used.
        if (HasFatalFailure()) return;
        MenuItemFlag(MainMenu().Items, Command::PrintListing, MenuFlag::Disabled, true, 0);
        // The gaps in the numbers matter: a group's place in the drop-down differs from its
        // number. The last name is longer than 15 characters and shows as "Breakfast Sandw".
        fixtures::WriteGroupNames(store.Path(), {{1, "Subs"},
                                                 {2, "Salads"},
                                                 {3, "Drinks"},
                                                 {6, "Meat, Extras"},
                                                 {12, "Breakfast Sandwiches"}});
    }
};

// A missing file, an empty one and damaged input all leave a usable table in which group 0 is
// named.
TEST_F(SalesGroupsTest, GroupNamesComeFromTheTillsPairs) {
    struct Case {
        std::string label;
        bool exists;
        std::string bytes;
        std::map<int, std::string> names; // besides these, only group 0 ("None") is named
    };
    // Reading stops at Ctrl-Z, so group 5 after it gets no name. That literal is split after \x1a
    // because the digit 5 would otherwise be read as part of the hex escape.
    const std::vector<Case> cases = {
        {"no file", false, "", {}},
        {"empty file", true, "", {}},
        {"pairs", true, "1,\"Subs\"\r\n2,\"Salads\"\r\n", {{1, "Subs"}, {2, "Salads"}}},
        {"a later pair replaces an earlier one",
         true,
         "4,\"Sides\"\r\n4,\"Chips & Cookies\"\r\n",
         {{4, "Chips & Cookies"}}},
        {"a quoted comma stays in the name", true, "6,\"Meat, Extras\"\r\n", {{6, "Meat, Extras"}}},
        {"names are cut to 15", true, "9,\"Breakfast Sandwiches\"\r\n", {{9, "Breakfast Sandw"}}},
        {"numbers outside 0 to 100 are ignored",
         true,
         "-1,\"Minus\"\r\n101,\"Over\"\r\n255,\"Top\"\r\n100,\"Last\"\r\n",
         {{100, "Last"}}},
        {"unquoted names and one line of pairs",
         true,
         "7,Coupons  ,8,  Catering\r\n",
         {{7, "Coupons"}, {8, "Catering"}}},
        {"group 0 may be renamed", true, "0,\"No Group\"\r\n", {{0, "No Group"}}},
        {"blank lines at the end and Ctrl-Z",
         true,
         "3,\"Drinks\"\r\n\r\n\r\n\x1a"
         "5,\"Ignored\"\r\n",
         {{3, "Drinks"}}},
        {"a number without a name at the end", true, "3,\"Drinks\"\r\n5", {{3, "Drinks"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove(NamesFile);
        if (c.exists) store.Write(NamesFile, c.bytes);
        // Stale text in every slot shows that each load rewrites the whole table, even when there
        // is no file.
        GroupNames().fill("stale");
        LoadGroupNames();
        // A named group is padded to 15 characters, but one without a name is an empty string, not
        // blanks.
        for (int g = 0; g <= MaxGroupNumber; ++g) {
            const auto named = c.names.find(g);
            const std::string expected = named != c.names.end()
                                             ? fixtures::Padded(named->second, 15)
                                         : g == 0 ? fixtures::Padded("None", 15)
                                                  : std::string();
            EXPECT_EQ(GroupNames()[g], expected) << g;
        }
    }
    // No load may leave its file open, including those that stopped early at Ctrl-Z or at a number
    // without a name.
    EXPECT_EQ(OpenFileList(), "");
}

// The list is neither sorted nor freed of duplicates, since its order is the user's.
TEST_F(SalesGroupsTest, ListFilesLoadInListOrder) {
    struct Case {
        std::string label;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // From -1, 3, 101, 300, 2 only 3 and 2 remain, in that order. An odd byte at the end is
    // ignored because a number takes two.
    const std::vector<Case> cases = {
        {"group 0 is None", fixtures::Int16ListBytes({0}), {"None" + std::string(12, ' ') + "0"}},
        {"order kept, duplicates kept",
         fixtures::Int16ListBytes({6, 1, 6}),
         {Named("Meat, Extras", 6), Named("Subs", 1), Named("Meat, Extras", 6)}},
        {"a group without a name keeps its number in columns 16-17",
         fixtures::Int16ListBytes({45}),
         {std::string(15, ' ') + "45"}},
        {"numbers outside 0 to 100 are skipped, the rest kept",
         fixtures::Int16ListBytes({-1, 3, 101, 300, 2}),
         {Named("Drinks", 3), Named("Salads", 2)}},
        {"a half number at the end is no number",
         fixtures::Int16ListBytes({1}) + "\x02",
         {Named("Subs", 1)}},
    };
    // The lines copy the names in, so these must be there before the first list is loaded.
    LoadGroupNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Write(MeatFile, c.bytes);
        TableLines table;
        LoadSalesGroups(SalesGroupKind::Meat, table);
        EXPECT_EQ(Lines(table), c.lines);
        // Loading is not an edit, so the table must not count as changed.
        EXPECT_FALSE(table.Changed);
    }
    store.Remove(MeatFile);
    TableLines table;
    LoadSalesGroups(SalesGroupKind::Meat, table);
    EXPECT_EQ(table.Count, 0);
}

// Goes to the limit of 100 lines and checks that saving the catering list doesn't create the meat
// file.
TEST_F(SalesGroupsTest, AHundredGroupsSaveAsTwoHundredBytesAndReadBackWhole) {
    LoadGroupNames();
    std::vector<std::int32_t> groups;
    // 101 is prime, so the 100 numbers all differ; i = 15 gives 105 % 101 = 4, and i = 72 gives
    // 100, the highest group.
    for (int i = 0; i < 100; ++i)
        groups.push_back((i * 7) % 101);
    // The two extra numbers make 102 in the file. They must be left out on loading and be gone
    // after saving, when the file is 200 bytes long.
    store.Write(CateringFile, fixtures::Int16ListBytes(groups) + fixtures::Int16ListBytes({5, 5}));
    TableLines table;
    LoadSalesGroups(SalesGroupKind::Catering, table);
    ASSERT_EQ(table.Count, 100);
    SaveSalesGroups(SalesGroupKind::Catering, table);
    EXPECT_EQ(store.Read(CateringFile), fixtures::Int16ListBytes(groups));
    EXPECT_FALSE(store.Exists(MeatFile));
}

// The new list is shorter than the old one, 8 bytes against 12, so a save that didn't cut the file
// would leave groups 5 and 6 at the end.
TEST_F(SalesGroupsTest, SavingWritesEveryLineAndCutsTheOldFile) {
    LoadGroupNames();
    store.Write(MeatFile, fixtures::Int16ListBytes({1, 2, 3, 4, 5, 6}));
    TableLines table;
    table.Clear(SalesGroupLimit);
    // Group 100 is wider than "##": its line shows "%100" and must still save as 100.
    for (int group : {6, 6, 0, 100})
        table.Append(SalesGroupLine(group));
    // Group 100 has no name here, hence the 15 blanks. The % marks the overflow and the digits
    // stay readable for the save.
    EXPECT_EQ(table.Line(4), std::string(15, ' ') + "%100");
    SaveSalesGroups(SalesGroupKind::Meat, table);
    EXPECT_EQ(store.Read(MeatFile), fixtures::Int16ListBytes({6, 6, 0, 100}));
}

// The listing of the meat groups 6, 0 and 45, with two of four store header lines set.
std::vector<std::string> ExpectedMeatListing() {
    test::ListingLayout layout;
    layout.storeHeader = {"Oakleaf Sandwich Shop #1042", "", "Portland, OR   ", ""};
    layout.title = "Meat Sales Groups Report";
    layout.titleUnderline = std::string(34, '-');
    layout.heading = "Group Name       #";
    layout.headingUnderline = std::string(24, '-');
    layout.lines = {Named("Meat, Extras", 6), "None" + std::string(12, ' ') + "0",
                    std::string(15, ' ') + "45"};
    // Date and time are fixed text, so both listing tests need the program's clock to give exactly
    // these values.
    return ExpectedListingLines(layout, "261222", "09:30:00");
}

// Prints straight from a table in memory, without the screen and without a list file.
TEST_F(SalesGroupsTest, ListingIsBuiltFromTheLinesInListOrder) {
    ManagerConfig().StoreHeader = {"Oakleaf Sandwich Shop #1042", "", "Portland, OR   ", ""};
    LoadGroupNames();
    TableLines table;
    table.Clear(SalesGroupLimit);
    for (int group : {6, 0, 45})
        table.Append(SalesGroupLine(group));
    PrintSalesGroups(SalesGroupKind::Meat, table);
    // The report file holds the lines back to back with no line ends, hence the empty separator.
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), test::Joined(ExpectedMeatListing(), ""));
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(SalesGroupsTest, ListingFromTheScreenIsViewedPrintedAndExportedAsBuilt) {
    ManagerConfig().StoreHeader = {"Oakleaf Sandwich Shop #1042", "", "Portland, OR   ", ""};
    // Sends the printer output to a file in the store, where the test can read it.
    ManagerConfig().PrinterDevice = "REPORTS\\groups.prn";
    store.Write(MeatFile, fixtures::Int16ListBytes({6, 0, 45}));
    // Only queues the keys; nothing happens until the screen runs on the next line.
    test::PressListingPrintedExportedAndViewed(screen, "groups.txt");
    RunSalesGroupsScreen(SalesGroupKind::Meat);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(WindowCount(), 0);

    const std::vector<std::string> expected = ExpectedMeatListing();
    // The same lines are expected in three forms: joined without separators in the report, each
    // ended by CR LF on the printer, and as exported text.
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), test::Joined(expected, ""));
    EXPECT_EQ(store.Read("REPORTS/groups.prn"), test::Joined(expected, "\r\n"));
    EXPECT_EQ(store.Read("groups.txt"), test::ExportedText(expected));
    // The output dialog has its own title; the report keeps the kind's.
    bool dialogShown = false;
    for (const std::string& shown : screen.Presenter().ScreensAtKeyWaits()) {
        // Screens are recorded at every key wait, and only those showing the output dialog matter
        // here.
        if (shown.find("Report Output") == std::string::npos) continue;
        EXPECT_NE(shown.find("Sales Groups Report"), std::string::npos);
        EXPECT_EQ(shown.find("Meat Sales Groups Report"), std::string::npos);
        dialogShown = true;
    }
    // Without this the loop above would prove nothing if the dialog had never appeared.
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(test::ViewerShowedListing(screen, expected));
    // Nothing was changed, so the list file is as it was.
    EXPECT_EQ(store.Read(MeatFile), fixtures::Int16ListBytes({6, 0, 45}));
}

// The old report must survive, which shows that choosing the listing for an empty list writes
// nothing.
TEST_F(SalesGroupsTest, EmptyListHasNoListing) {
    store.Write("REPORTS/Report.RP", "old report");
    screen.Press(Key::AltR, Key::Up, Key::Enter, Key::AltC);
    RunSalesGroupsScreen(SalesGroupKind::Catering);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_FALSE(screen.Showed("Sales Groups Report"));
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), "old report");
}

TEST_F(SalesGroupsTest, ScreenShowsTheKindsTitleAndLines) {
    struct Case {
        SalesGroupKind kind;
        std::string file;
        std::string title;
    };
    for (const Case& c :
         {Case{SalesGroupKind::Meat, MeatFile, "Meat Sales Maintenance"},
          Case{SalesGroupKind::Catering, CateringFile, "Catering Sales Maintenance"}}) {
        SCOPED_TRACE(c.title);
        store.Write(c.file, fixtures::Int16ListBytes({3, 12}));
        // No keys are queued, so the run stops at the first key wait and leaves the screen
        // standing to be searched.
        EXPECT_TRUE(test::RunUntilScriptEnds([&] { RunSalesGroupsScreen(c.kind); }));
        EXPECT_NE(screen.Find(c.title).first, 0);
        const auto drinks = screen.Find(Named("Drinks", 3));
        const auto breakfast = screen.Find(Named("Breakfast Sandw", 12));
        EXPECT_NE(drinks.first, 0);
        // The second group is one row below the first and starts in the same column, as in the
        // file.
        EXPECT_EQ(breakfast.first, drinks.first + 1);
        EXPECT_EQ(breakfast.second, drinks.second);
        // The interrupted run left its windows open; they are closed so that the next kind starts
        // from an empty screen.
        while (WindowCount() > 0)
            CloseWindow();
    }
}

// The edits are written to the list file when the screen closes, so each case compares the file
// after Alt-C.
TEST_F(SalesGroupsTest, AddEditAndDeleteChangeTheFileOnClose) {
    struct Case {
        std::string label;
        std::vector<std::int32_t> before;
        std::vector<int> keys;
        std::vector<std::int32_t> after;
    };
    // The drop-down offers the named groups only: None, Subs, Salads, Drinks,
    // Meat, Extras, Breakfast Sandw.
    const std::vector<Case> cases = {
        {"add None at once", {3}, {Key::AltA, Key::AltO}, {3, 0}},
        {"add the fifth named group",
         {3},
         {Key::AltA, Key::Space, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter, Key::AltO},
         {3, 6}},
        {"add a group twice",
         {1},
         {Key::AltA, Key::Space, Key::Down, Key::Enter, Key::AltO},
         {1, 1}},
        {"Ins adds", {}, {Key::Ins, Key::Space, Key::End, Key::Enter, Key::AltO}, {12}},
        {"edit the second line",
         {1, 2, 3},
         {Key::Down, Key::AltE, Key::Space, Key::Up, Key::Enter, Key::AltO},
         {1, 1, 3}},
        {"Enter on the list edits",
         {1, 2},
         {Key::Enter, Key::Space, Key::Home, Key::Enter, Key::AltO},
         {0, 2}},
        {"delete the first line", {1, 2, 3}, {Key::AltD}, {2, 3}},
        {"Del deletes", {1, 2, 3}, {Key::Down, Key::Down, Key::Del}, {1, 2}},
        {"delete the only line", {6}, {Key::AltD}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Write(MeatFile, fixtures::Int16ListBytes(c.before));
        for (int key : c.keys)
            screen.Press(key);
        // Closes the list itself; the editor was already closed by the case's own keys.
        screen.Press(Key::AltC);
        RunSalesGroupsScreen(SalesGroupKind::Meat);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(store.Read(MeatFile), fixtures::Int16ListBytes(c.after));
        EXPECT_EQ(WindowCount(), 0);
    }
}

// Covers the ways to leave without a change: a full list, a cancelled editor and an empty list.
TEST_F(SalesGroupsTest, NothingAcceptedLeavesTheFileUnwritten) {
    std::vector<std::int32_t> full;
    // Fills the list to its limit of 100 lines with groups 0 to 6, repeated.
    for (int g = 0; g < 100; ++g)
        full.push_back(g % 7);
    struct Case {
        std::string label;
        std::vector<std::int32_t> before;
        std::vector<int> keys;
    };
    // Alt-A on the full list must open no editor, or the closing Alt-C would cancel that editor
    // instead of leaving the screen. The same holds for Alt-E on the empty list.
    const std::vector<Case> cases = {
        {"a 101st add does nothing", full, {Key::AltA}},
        {"a cancelled add", {3}, {Key::AltA, Key::Space, Key::Down, Key::Enter, Key::AltC}},
        {"a cancelled edit", {3}, {Key::AltE, Key::Space, Key::Down, Key::Enter, Key::Esc}},
        {"edit and delete of an empty list", {}, {Key::AltE, Key::AltD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A marker byte shows whether the file was rewritten.
        const std::string before = fixtures::Int16ListBytes(c.before) + "!";
        // The marker is half a number, so loading ignores it and any save would drop it.
        store.Write(MeatFile, before);
        for (int key : c.keys)
            screen.Press(key);
        screen.Press(Key::AltC);
        RunSalesGroupsScreen(SalesGroupKind::Meat);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(store.Read(MeatFile), before);
    }
}

// The line is passed in and out: accepting returns 0, while cancelling returns -1 and leaves the
// line as it was.
TEST_F(SalesGroupsTest, EditorOpensOnTheLinesGroupWithTheKindsTitle) {
    LoadGroupNames();
    struct Case {
        SalesGroupKind kind;
        std::string title;
    };
    for (const Case& c : {Case{SalesGroupKind::Meat, "Edit a Meat Sales Group"},
                          Case{SalesGroupKind::Catering, "Edit a Catering Sales Group"}}) {
        SCOPED_TRACE(c.title);
        std::string line = SalesGroupLine(12);
        // 99 is neither outcome, so the result must have been set by the call.
        int result = 99;
        screen.Press(Key::AltO);
        EditSalesGroup(c.kind, line, false, result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(line, Named("Breakfast Sandw", 12));
        EXPECT_TRUE(screen.Showed(c.title));
        EXPECT_TRUE(screen.Showed("Breakfast Sandw"));
    }
    std::string line = SalesGroupLine(3);
    int result = 99;
    // Another group is picked before the cancel, which shows that the choice alone doesn't alter
    // the line.
    screen.Press(Key::Space, Key::Down, Key::Enter, Key::AltC);
    EditSalesGroup(SalesGroupKind::Meat, line, false, result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(line, Named("Drinks", 3));

    // Group 100 is past the drop-down's items (groups 0 to 99); accepting keeps it.
    line = SalesGroupLine(100);
    // The result still holds -1 from the cancelled edit, so the 0 checked below comes from this
    // call.
    screen.Press(Key::AltO);
    EditSalesGroup(SalesGroupKind::Meat, line, false, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(SalesGroupNumber(line), 100);
}

// Goes through the main menu and moves from one list's screen to the other's without closing the
// first by its own key.
TEST_F(SalesGroupsTest, MenuCommandsOpenTheirScreens) {
    setenv("TIPS", "1", 1);
    store.Write(CateringFile, fixtures::Int16ListBytes({2}));
    // From the Reports menu, Left twice reaches Tables: Meat Sales Groups is its third item.
    screen.Press(Key::Left, Key::Left, Key::Down, Key::Down, Key::Enter);
    // One Down from None picks Subs, group 1. There is no Alt-C for the meat screen, so its list
    // has to be saved when the menu leads away from it.
    screen.Press(Key::AltA, Key::Space, Key::Down, Key::Enter, Key::AltO);
    // Tables, Catering Sales Groups from inside the screen, then delete its one line.
    screen.Press(Key::AltT, Key::Down, Key::Down, Key::Down, Key::Enter, Key::AltD, Key::AltX);
    OpenWindow(1, 1, 25, 80, 0, 0x8F, false);
    RunMainMenu();
    // The variable belongs to the whole process and is removed before the checks so that it
    // doesn't carry over to later tests.
    unsetenv("TIPS");
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(store.Read(MeatFile), fixtures::Int16ListBytes({1}));
    // The catering list had one line, so deleting it leaves an empty file.
    EXPECT_EQ(store.Read(CateringFile), "");
    EXPECT_TRUE(screen.Showed("Catering Sales Maintenance"));
}

} // namespace
} // namespace oak
