/*
 * Checks the bread table from the line format up to the running screen: twenty names of 20
 * characters, stored as 400 bytes without their numbers and kept in memory as lines with the
 * number added. The first tests call the line, load and save functions directly. The later ones
 * queue keys on the headless screen and then start the bread screen, the editor or the main menu,
 * which plays them back. Keys therefore have to be queued before the run, and a run ends either
 * through a leaving key or through RunUntilScriptEnds once the script is used up.
 */
#include "tables/bread_types.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "shell/main_menu.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "tables/table_maintenance.h"
#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

const std::string BreadsFile = "BREAD/Breads.DAT";

// Gives a name as the file and the first part of a line hold it: Name("Rye") is the three letters
// and 17 blanks.
std::string Name(const std::string& name) {
    return fixtures::Padded(name, 20);
}

class BreadTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test goes on without
        // its resources.
        ASSERT_TRUE(test::OpenProgramResources());
        LoadMainMenu();
    }
    void TearDown() override {
        // The table and both menus are reached through functions and outlive the fixture, so what
        // one test leaves in them would otherwise meet the next.
        BreadTypesData().Reset();
        MainMenu().Reset();
        ScreenMenu().Reset();
    }

    // Selects bread n (the list starts on bread 1), opens the editor, types
    // name over the old one and accepts.
    void NameBread(int n, const std::string& name) {
        // Bread 3 takes two Downs, bread 1 none. Nothing is edited yet: the keys wait for the next
        // run, and the caller still has to queue the key that leaves the screen.
        for (int i = 1; i < n; ++i)
            screen.Press(Key::Down);
        // Ctrl-Home empties the entry, so an empty name blanks the bread instead of keeping the
        // old text.
        screen.Press(Key::AltE, Key::CtrlHome);
        screen.Keys(name);
        screen.Press(Key::AltO);
    }

    // Built anew for each test and destroyed after TearDown, so the menus are reset while the
    // screen and the store still exist.
    test::HeadlessScreen screen;
    test::TempStore store;
    test::ScopedTestClock clock;
};

TEST_F(BreadTypesTest, LinesHoldTheNameTwoBlanksAndTheNumber) {
    // The number is right-aligned in four columns after the name, which makes 24 characters: "
    // 7" for bread 7 and "  20" for bread 20.
    const std::string line = BreadTypeLine("Rye", 7);
    EXPECT_EQ(line, Name("Rye") + "   7");
    EXPECT_EQ(BreadName(line), Name("Rye"));
    EXPECT_EQ(BreadNumber(line), 7);
    EXPECT_EQ(BreadTypeLine("White", 20).substr(20), "  20");
    EXPECT_TRUE(BreadInUse(line));
    // A bread counts as in use by its name alone; an empty name and one of blanks are both unused,
    // although the number is there.
    EXPECT_FALSE(BreadInUse(BreadTypeLine("", 7)));
    EXPECT_FALSE(BreadInUse(BreadTypeLine("    ", 7)));
}

TEST_F(BreadTypesTest, LoadingGivesTwentyLinesWhateverTheFileHolds) {
    struct Case {
        std::string label;
        bool exists;
        std::string bytes;
        std::map<int, std::string> names; // all others blank
    };
    const std::string full = fixtures::BreadTypesBytes({{1, "White"}, {20, "Last"}});
    // The short file ends in the middle of the third record, and its "Ry" still becomes a name.
    // Bytes after the twentieth record are ignored.
    const std::vector<Case> cases = {
        {"missing", false, "", {}},
        {"empty", true, "", {}},
        {"full", true, full, {{1, "White"}, {20, "Last"}}},
        {"short",
         true,
         Name("White") + Name("Wheat") + "Ry",
         {{1, "White"}, {2, "Wheat"}, {3, "Ry"}}},
        {"longer", true, full + "EXTRA BYTES", {{1, "White"}, {20, "Last"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove(BreadsFile);
        if (c.exists) store.Write(BreadsFile, c.bytes);
        // Spoils the count left by the case before, so that the 20 checked below must come from
        // this load.
        BreadTypes().Count = 0;
        LoadBreadTypes();
        ASSERT_EQ(BreadTypes().Count, 20);
        for (int n = 1; n <= 20; ++n) {
            const auto named = c.names.find(n);
            // A number missing from the map stands for a blank name, yet its line must still carry
            // the number.
            EXPECT_EQ(BreadTypes().Line(n),
                      BreadTypeLine(named == c.names.end() ? "" : named->second, n))
                << n;
        }
        EXPECT_FALSE(BreadTypes().Changed);
    }
}

TEST_F(BreadTypesTest, SavingWritesTheTwentyNamesInNumberOrder) {
    // The old file is longer than a table, so a save that overwrote only its start would leave 500
    // bytes of x behind.
    store.Write(BreadsFile, std::string(900, 'x'));
    LoadBreadTypes();
    BreadTypes().Line(2) = BreadTypeLine("Sourdough", 2);
    BreadTypes().Line(20) = BreadTypeLine("Twentieth bread name", 20);
    SaveBreadTypes();
    // Bread n starts at byte (n - 1) * 20: bread 2 at 20 and bread 20 at 380. The second name is
    // exactly 20 characters long and fills its record without padding.
    std::string expected = std::string(400, 'x');
    expected.replace(20, 20, Name("Sourdough"));
    expected.replace(380, 20, "Twentieth bread name");
    EXPECT_EQ(store.Read(BreadsFile), expected);
}

// The list box of "Breads.DLG" shows its items from screen row 7, the text
// from column 21, twelve rows at a time.
constexpr int FirstListRow = 7;
constexpr int ListTextIndex = 20; // column 21 in a raw screen line
constexpr int VisibleRows = 12;

TEST_F(BreadTypesTest, ScreenListsTwentyNumberedLinesWithoutAFile) {
    // The run stops with the list still drawn, which is what lets the rows be read afterwards.
    EXPECT_TRUE(test::RunUntilScriptEnds(RunBreadTypesScreen));
    EXPECT_NE(screen.Find("Bread Types").first, 0);
    // Breads 1 to 12 stand on rows 7 to 18. The 24 characters compared are the whole line, 20 for
    // the name and 4 for the number.
    for (int n = 1; n <= VisibleRows; ++n)
        EXPECT_EQ(screen.RawLine(FirstListRow + n - 1).substr(ListTextIndex, 24),
                  BreadTypeLine("", n));
    EXPECT_EQ(BreadTypes().Count, 20);
    // Showing the blank table must not create the file.
    EXPECT_FALSE(store.Exists(BreadsFile));
}

TEST_F(BreadTypesTest, ScreenShowsTheNamesOfTheFile) {
    store.Write(BreadsFile, fixtures::BreadTypesBytes({{1, "White"}, {2, "Whole Wheat"}}));
    // End moves to bread 20, so the list scrolls to show it on the last row.
    screen.Press(Key::End);
    EXPECT_TRUE(test::RunUntilScriptEnds(RunBreadTypesScreen));
    // Row 18 holds bread 20, so the rows start at bread 9 and bread 1 is out of view; Find answers
    // row 0 for a text that is not on the screen.
    EXPECT_EQ(screen.RawLine(FirstListRow + VisibleRows - 1).substr(ListTextIndex, 24),
              BreadTypeLine("", 20));
    EXPECT_EQ(screen.Find("White").first, 0);
}

TEST_F(BreadTypesTest, ScreenStartsWithTheNamesAtTheTop) {
    store.Write(BreadsFile, fixtures::BreadTypesBytes({{1, "White"}, {2, "Whole Wheat"}}));
    EXPECT_TRUE(test::RunUntilScriptEnds(RunBreadTypesScreen));
    EXPECT_EQ(screen.RawLine(FirstListRow).substr(ListTextIndex, 24), BreadTypeLine("White", 1));
    EXPECT_EQ(screen.RawLine(FirstListRow + 1).substr(ListTextIndex, 24),
              BreadTypeLine("Whole Wheat", 2));
}

TEST_F(BreadTypesTest, NamingBreadThreeAndLeavingThroughTheMenuWritesTheFile) {
    NameBread(3, "Rye");
    // Alt-T opens the Tables menu; Bread Types (its first item) again closes the screen.
    screen.Press(Key::AltT, Key::Enter);
    RunBreadTypesScreen();
    const std::string bytes = store.Read(BreadsFile);
    ASSERT_EQ(bytes.size(), 400u);
    // Breads 1 and 2 are blank in bytes 0 to 39, Rye takes 40 to 59, and the other 17 breads fill
    // the remaining 340 bytes.
    EXPECT_EQ(bytes.substr(0, 40), std::string(40, ' '));
    EXPECT_EQ(bytes.substr(40, 20), Name("Rye"));
    EXPECT_EQ(bytes.substr(60), std::string(340, ' '));
    EXPECT_EQ(BreadTypes().Line(3), BreadTypeLine("Rye", 3));
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(BreadTypesTest, LeavingWithoutAnAcceptedEditWritesNothing) {
    const std::string before = fixtures::BreadTypesBytes({{1, "White"}});
    struct Case {
        std::string label;
        bool withFile;
        std::vector<int> keys;
    };
    // The cases separate a cancelled edit from no edit at all, with and without a file, because a
    // needless save shows up differently: as a new file or as changed bytes.
    const std::vector<Case> cases = {
        {"no edit, no file", false, {}},
        {"cancelled edit, no file", false, {Key::Down, Key::AltE, 'Q', Key::AltC}},
        {"cancelled edit over a file", true, {Key::AltE, Key::CtrlHome, 'Q', Key::AltC}},
        {"editor opened and cancelled at once", true, {Key::AltE, Key::AltC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove(BreadsFile);
        if (c.withFile) store.Write(BreadsFile, before);
        for (int key : c.keys)
            screen.Press(key);
        screen.Press(Key::AltX);
        RunBreadTypesScreen();
        // Keys left over would mean that the screen had closed before reaching Alt-X.
        EXPECT_EQ(screen.KeysLeft(), 0u);
        if (c.withFile)
            EXPECT_EQ(store.Read(BreadsFile), before);
        else
            EXPECT_FALSE(store.Exists(BreadsFile));
        // Alt-X leaves its command pending after the screen has returned; it is cleared so that
        // the next case does not start with it.
        EXPECT_EQ(MainMenu().PendingCommand, 9999);
        MainMenu().PendingCommand = 0;
    }
}

TEST_F(BreadTypesTest, NameLongerThanTheFieldIsCutToTwenty) {
    NameBread(1, "A very long bread name indeed");
    screen.Press(Key::AltX);
    RunBreadTypesScreen();
    const std::string bytes = store.Read(BreadsFile);
    ASSERT_EQ(bytes.size(), 400u);
    // The entry holds 20 characters; typing on at its end replaces the last one.
    EXPECT_EQ(bytes.substr(0, 20), "A very long bread nd");
    EXPECT_EQ(bytes.substr(20), std::string(380, ' '));
}

TEST_F(BreadTypesTest, BlankingANameKeepsItsNumberForANewName) {
    store.Write(BreadsFile, fixtures::BreadTypesBytes({{4, "Rye"}, {5, "Wheat"}}));
    NameBread(4, "");
    screen.Press(Key::AltX);
    RunBreadTypesScreen();
    // Reads the table back from the file, so the checks below cover what was saved and not just
    // what the screen left in memory.
    LoadBreadTypes();
    EXPECT_FALSE(BreadInUse(BreadTypes().Line(4)));
    EXPECT_EQ(BreadNumber(BreadTypes().Line(4)), 4);
    EXPECT_EQ(BreadTypes().Line(5), BreadTypeLine("Wheat", 5));

    MainMenu().PendingCommand = 0;
    // The list starts on bread 1 again in the second run, so the same three Downs reach bread 4.
    NameBread(4, "Pumpernickel");
    screen.Press(Key::AltX);
    RunBreadTypesScreen();
    EXPECT_EQ(store.Read(BreadsFile),
              fixtures::BreadTypesBytes({{4, "Pumpernickel"}, {5, "Wheat"}}));
}

TEST_F(BreadTypesTest, EditorShowsTheNumberAndTheName) {
    store.Write(BreadsFile, fixtures::BreadTypesBytes({{12, "Ciabatta"}}));
    LoadBreadTypes();
    std::string line = BreadTypes().Line(12);
    int result = 1;
    EXPECT_TRUE(test::RunUntilScriptEnds([&] { EditBreadType(line, result); }));
    EXPECT_NE(screen.Find("12").first, 0);
    EXPECT_NE(screen.Find("Ciabatta").first, 0);
}

TEST_F(BreadTypesTest, EditorReturnsTheTypedNameOrCancels) {
    struct Case {
        std::vector<int> keys;
        std::string typed;
        int leave; // the key that ends the editor
        int result;
        std::string line;
    };
    // An accepted edit gives result 0 and a line of just the 20-character name, without the
    // number. Alt-C and Esc give -1 and leave the line as it was. End puts the cursor after the
    // text, so "s" turns Roll into Rolls.
    const std::vector<Case> cases = {
        {{Key::CtrlHome}, "Bagel", Key::AltO, 0, Name("Bagel")},
        {{Key::End}, "s", Key::AltO, 0, Name("Rolls")},
        {{Key::CtrlHome}, "Bagel", Key::AltC, -1, BreadTypeLine("Roll", 9)},
        {{Key::CtrlHome}, "Bagel", Key::Esc, -1, BreadTypeLine("Roll", 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        std::string line = BreadTypeLine("Roll", 9);
        // Neither 0 nor -1, so a result that the editor failed to set would be noticed.
        int result = 99;
        for (int key : c.keys)
            screen.Press(key);
        screen.Keys(c.typed);
        screen.Press(c.leave);
        EditBreadType(line, result);
        EXPECT_EQ(result, c.result) << c.typed;
        EXPECT_EQ(line, c.line) << c.typed;
        EXPECT_EQ(screen.KeysLeft(), 0u);
    }
}

TEST_F(BreadTypesTest, F10AndEscReachTheMenuBarFromInsideTheScreen) {
    for (int key : {Key::F10, Key::Esc}) {
        SCOPED_TRACE(key);
        // The menu runs from its first bar item: Enter opens the Bread menu.
        screen.Press(key, Key::Enter);
        EXPECT_TRUE(test::RunUntilScriptEnds(RunBreadTypesScreen));
        EXPECT_NE(screen.Find("Starting Counts").first, 0);
        EXPECT_NE(screen.Find("Post Bread Counts").first, 0);
        // The stopped run leaves its windows open; they are closed so that the second key starts
        // from an empty screen.
        while (WindowCount() > 0)
            CloseWindow();
    }
}

TEST_F(BreadTypesTest, ItemMenuEditOpensTheEditorForTheSelectedBread) {
    store.Write(BreadsFile, fixtures::BreadTypesBytes({{2, "Multigrain"}}));
    // Alt-I opens the Item menu; its second item is Edit.
    screen.Press(Key::Down, Key::AltI, Key::Down, Key::Enter);
    MenuItemFlag(MainMenu().Items, 302, MenuFlag::Disabled, true, 0);
    EXPECT_TRUE(test::RunUntilScriptEnds(RunBreadTypesScreen));
    EXPECT_NE(screen.Find("Edit Bread Type").first, 0);
    EXPECT_NE(screen.Find("Multigrain").first, 0);
}

TEST_F(BreadTypesTest, ItemMenuAddAndDeleteChangeNothing) {
    const std::string before = fixtures::BreadTypesBytes({{1, "White"}, {2, "Rye"}});
    for (int id : {301, 303})
        MenuItemFlag(MainMenu().Items, id, MenuFlag::Disabled, true, 0);
    // Alt-I opens the Item menu: Add is its first item, Delete its last.
    for (int up : {0, 1}) {
        SCOPED_TRACE(up);
        store.Write(BreadsFile, before);
        screen.Press(Key::AltI);
        if (up) screen.Press(Key::Up);
        screen.Press(Key::Enter, Key::AltX);
        RunBreadTypesScreen();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(store.Read(BreadsFile), before);
        EXPECT_EQ(BreadTypes().Count, 20);
        EXPECT_EQ(BreadTypes().Line(1), BreadTypeLine("White", 1));
        MainMenu().PendingCommand = 0;
    }
}

TEST_F(BreadTypesTest, EnterOnTheListEditsTheSelectedBread) {
    // Three Downs from bread 1 select bread 4, and Enter then does the work of Alt-E.
    screen.Press(Key::Down, Key::Down, Key::Down, Key::Enter, Key::CtrlHome);
    screen.Keys("Focaccia");
    screen.Press(Key::AltO, Key::AltX);
    RunBreadTypesScreen();
    EXPECT_EQ(store.Read(BreadsFile), fixtures::BreadTypesBytes({{4, "Focaccia"}}));
}

TEST_F(BreadTypesTest, ExitFromInsideTheScreenEndsTheProgramWithTheChangeSaved) {
    setenv("TIPS", "1", 1);
    // The menu starts with the Reports menu open: Left twice reaches Tables,
    // whose first item is Bread Types.
    screen.Press(Key::Left, Key::Left, Key::Enter);
    NameBread(3, "Rye");
    // One Alt-X has to save the table, close the bread screen and end the main menu too; no
    // further key is queued.
    screen.Press(Key::AltX);
    OpenWindow(1, 1, 25, 80, 0, 0x8F, false); // the title screen
    RunMainMenu();
    // The environment belongs to the whole process, so the variable is removed before later tests
    // run.
    unsetenv("TIPS");
    EXPECT_EQ(store.Read(BreadsFile), fixtures::BreadTypesBytes({{3, "Rye"}}));
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

} // namespace
} // namespace oak
