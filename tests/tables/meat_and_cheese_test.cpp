/*
 * Checks the inventory table, the meat and cheese list built on it, and the list's screen, editor
 * and listing, using files in the test's store. LoadInvItems fills a shared table sorted by
 * number; LoadMandC then turns the stored item numbers into lines by looking them up there, so the
 * inventory has to be loaded first and a number it lacks gives no line. These tables and the last
 * accepted position outlive a single run, so loops over cases put back what the case before may
 * have changed. Screen tests queue their keys, run the screen and compare the numbers it saved.
 */
#include "tables/meat_and_cheese.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "runtime/settings.h"
#include "shell/main_menu.h"
#include "support/program_screen.h"
#include "tables/inventory_items.h"
#include "tables/listing_report.h"
#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

const std::string InvFile = "INV/InvItems.DAT";
// Holds item numbers only, 16 bits each; names come from the inventory at load time.
const std::string MandCDat = "DATA/MandC.DAT";

// Builds a list line as the table holds it: the name in 16 characters and the number right-aligned
// in 5, so Ham and 12 give 21 characters ending in three blanks and "12". The number may have at
// most 5 digits, because the count of blanks is unsigned and would wrap around below zero.
std::string ItemLine(const std::string& name, int number) {
    std::string digits = std::to_string(number);
    return fixtures::Padded(name, 16) + std::string(5 - digits.size(), ' ') + digits;
}

// Copies a table into a vector so that a test can compare it whole; table lines count from 1 to
// Count, not from 0.
std::vector<std::string> Lines(const TableLines& table) {
    std::vector<std::string> lines;
    for (int n = 1; n <= table.Count; ++n)
        lines.push_back(table.Line(n));
    return lines;
}

// The inventory fields the tests compare. The number is text, right-aligned in 5 characters as the
// program's table holds it, so a wrong alignment fails as well as a wrong value.
struct Loaded {
    std::string number;
    std::string name;
    int unitPrice;
    bool operator==(const Loaded&) const = default;
};
// GoogleTest uses this to print a mismatch; the bars and brackets make the padding blanks of
// number and name visible.
std::ostream& operator<<(std::ostream& out, const Loaded& item) {
    return out << "[" << item.number << "|" << item.name << "|" << item.unitPrice << "]";
}

// Takes a copy of the shared inventory table in its present order, so comparing it checks the
// sorting too.
std::vector<Loaded> Table() {
    std::vector<Loaded> items;
    for (const InvItem& item : InvItems())
        items.push_back({item.Number, item.Name, item.UnitPrice});
    return items;
}

// The store's inventory in the order the inventory system wrote it.
const std::vector<fixtures::InvItem> Inventory = {{300, "Napkins (case)", 2450},
                                                  {12, "Ham", 399},
                                                  {7, "Turkey Breast", 489},
                                                  {120, "Provolone", 389},
                                                  {44, "Pepperoni", 529}};

// Adds no set-up of its own, because the tests differ in which files exist: each writes the
// inventory and the list it needs.
class MeatAndCheeseTest : public test::ProgramScreenTest {};

TEST_F(MeatAndCheeseTest, InventoryItemsLoadSortedByNumber) {
    struct Case {
        std::string label;
        // Tells a missing file from an empty one; both must give an empty table.
        bool exists;
        std::string bytes;
        std::vector<Loaded> items;
    };
    // A record is 52 bytes, so the cut to 52 + 51 leaves Swiss whole and Cheddar one byte short,
    // and only Swiss loads. In the case of equal numbers the two items 12 must not change places,
    // which calls for a stable sort.
    const std::vector<Case> cases = {
        {"no file", false, "", {}},
        {"empty file", true, "", {}},
        {"300, 12, 7 load as 7, 12, 300",
         true,
         fixtures::InvItemBytes(
             {{300, "Napkins (case)", 2450}, {12, "Ham", 399}, {7, "Tuna", 419}}),
         {{"    7", fixtures::Padded("Tuna", 16), 419},
          {"   12", fixtures::Padded("Ham", 16), 399},
          {"  300", fixtures::Padded("Napkins (case)", 16), 2450}}},
        {"equal numbers stay in file order",
         true,
         fixtures::InvItemBytes({{12, "Ham first", 1}, {5, "Bacon", 2}, {12, "Ham second", 3}}),
         {{"    5", fixtures::Padded("Bacon", 16), 2},
          {"   12", fixtures::Padded("Ham first", 16), 1},
          {"   12", fixtures::Padded("Ham second", 16), 3}}},
        {"a record cut short at the end is no record",
         true,
         fixtures::InvItemBytes({{9, "Swiss", 419}, {10, "Cheddar", 359}}).substr(0, 52 + 51),
         {{"    9", fixtures::Padded("Swiss", 16), 419}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove(InvFile);
        if (c.exists) store.Write(InvFile, c.bytes);
        // Three leftover items make sure that a load empties the table first, even when there is
        // no file to read.
        InvItems().assign(3, InvItem{});
        LoadInvItems();
        EXPECT_EQ(Table(), c.items);
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_F(MeatAndCheeseTest, InventoryBeyondTwoThousandItemsIsIgnored) {
    // 2100 records over several chunks, numbered downwards: the first 2000 are kept.
    std::vector<fixtures::InvItem> items;
    for (int n = 2100; n >= 1; --n)
        items.push_back({n, "Item " + std::to_string(n), n});
    store.Write(InvFile, fixtures::InvItemBytes(items));
    LoadInvItems();
    // The limit applies before the sort: the first 2000 records are 2100 down to 101, so the
    // sorted table runs from 101 to 2100. Sorting first would have kept 1 to 2000 instead.
    ASSERT_EQ(InvItemCount(), 2000);
    EXPECT_EQ(InvItems().front().Number, "  101");
    EXPECT_EQ(InvItems().back().Number, " 2100");
    EXPECT_EQ(InvItems().back().Name, fixtures::Padded("Item 2100", 16));
    EXPECT_EQ(InvItems().back().UnitPrice, 2100);
}

TEST_F(MeatAndCheeseTest, MeatAndCheeseListKeepsTheItemsOfTheInventory) {
    struct Case {
        std::string label;
        bool exists;
        std::vector<std::int32_t> numbers;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"no file", false, {}, {}},
        {"an item gone from the inventory is left out", true, {12, 99}, {ItemLine("Ham", 12)}},
        {"list order and duplicates are kept",
         true,
         {300, 7, 300},
         {ItemLine("Napkins (case)", 300), ItemLine("Turkey Breast", 7),
          ItemLine("Napkins (case)", 300)}},
    };
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    // Once is enough for all cases, but it has to come before the first LoadMandC, which takes the
    // names from this table.
    LoadInvItems();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears away the list of the case before, so "no file" holds wherever it stands among the
        // cases.
        store.Remove(MandCDat);
        if (c.exists) fixtures::WriteMandC(store.Path(), c.numbers);
        LoadMandC();
        EXPECT_EQ(Lines(MandCLines()), c.lines);
    }
    // Without the inventory file no number is known.
    store.Remove(InvFile);
    fixtures::WriteMandC(store.Path(), {12, 7});
    // Removing the file is not enough: the table in memory would still know 12 and 7 until this
    // load empties it.
    LoadInvItems();
    LoadMandC();
    EXPECT_EQ(MandCLines().Count, 0);
}

TEST_F(MeatAndCheeseTest, SavingWritesTheNumbersOfTheLines) {
    // Five numbers on disk against three to save: the old 4 and 5 must not be left behind the new
    // ones.
    store.Write(MandCDat, fixtures::Int16ListBytes({1, 2, 3, 4, 5}));
    TableLines& table = MandCLines();
    table.Clear(MandCLimit);
    table.Append(ItemLine("Ham", 12));
    table.Append(ItemLine("Ham", 12));
    // Five digits fill the number column without a blank, and 32000 still fits a signed 16-bit
    // entry, which ends at 32767.
    table.Append(ItemLine("Big number", 32000));
    SaveMandC();
    EXPECT_EQ(store.Read(MandCDat), fixtures::Int16ListBytes({12, 12, 32000}));
}

TEST_F(MeatAndCheeseTest, ReducedInventoryHoldsTheMeatAndCheeseItemsOnly) {
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    // Item 7 is listed twice and 99 is not in the inventory, so the reduced table must hold 7 once
    // and then 120, in number order and not in list order.
    fixtures::WriteMandC(store.Path(), {120, 7, 99, 7});
    // The list in memory is another one (an open screen's) and stays as it is.
    MandCLines().Clear(MandCLimit);
    MandCLines().Append(ItemLine("Pepperoni", 44));
    // Set by hand, so that a load that cleared the flag of an open screen would be noticed below.
    MandCLines().Changed = true;
    LoadMandCInvItems();
    EXPECT_EQ(Table(), (std::vector<Loaded>{{"    7", fixtures::Padded("Turkey Breast", 16), 489},
                                            {"  120", fixtures::Padded("Provolone", 16), 389}}));
    EXPECT_EQ(Lines(MandCLines()), (std::vector<std::string>{ItemLine("Pepperoni", 44)}));
    EXPECT_TRUE(MandCLines().Changed);
    EXPECT_EQ(WindowCount(), 0);
}

// The weekly report, chosen from the menu bar while the screen is open, reads the list
// for its inventory table and empties that table when it is done; the screen then
// closes and saves what it holds, merged with what another workstation saved meanwhile.
TEST_F(MeatAndCheeseTest, AWeeklyReportFromTheScreensMenuKeepsItsUnsavedLines) {
    struct Case {
        std::string label;
        std::vector<std::int32_t> otherWorkstation; // saved during the report; empty: none
        std::vector<std::int32_t> saved;
    };
    // In the second case the screen opened with 12 and added 7 while the file became 12, 44. The
    // save gives 12, 44, 7: the other workstation's lines first, then this screen's own addition.
    const std::vector<Case> cases = {
        {"alone on the store", {}, {12, 7}},
        {"another workstation added item 44", {12, 44}, {12, 44, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Write(InvFile, fixtures::InvItemBytes(Inventory));
        fixtures::WriteMandC(store.Path(), {12});
        // No item accepted yet, so the add in the script proposes the first one, 7; the case
        // before left a later position.
        MandCData().LastPosition = 0;
        // Makes F10 a menu key of the screen, whose handler below plays the report without going
        // through the menu bar.
        ScreenMenu().Keys = std::string(1, static_cast<char>(Key::F10));
        ScreenMenu().Handle = [&](int, int& result) {
            LoadMandCInvItems();
            InventoryItemsData().Reset();
            // Runs after the screen has read the list and before it saves, so the save meets a
            // file that has changed in between.
            if (!c.otherWorkstation.empty()) fixtures::WriteMandC(store.Path(), c.otherWorkstation);
            // This result closes the screen, which is why the script ends at F10 and has no Alt-C.
            result = 9999;
        };
        screen.Press(Key::AltA, Key::AltO, Key::F10); // item 7 added, then the report
        RunMandCScreen();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(store.Read(MandCDat), fixtures::Int16ListBytes(c.saved));
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_F(MeatAndCheeseTest, ScreenListsTheItemsAndSavesOnlyKnownOnesAfterAChange) {
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    fixtures::WriteMandC(store.Path(), {12, 99});
    EXPECT_TRUE(test::RunUntilScriptEnds(RunMandCScreen));
    EXPECT_NE(screen.Find(ItemLine("Ham", 12)).first, 0);
    // The run that ended with its script left its windows open; the next run has to start without
    // them.
    while (WindowCount() > 0)
        CloseWindow();

    // Adding item 44 (the list proposes the first item, 7; Down twice is 44).
    screen.Press(Key::AltA, Key::Space, Key::Down, Key::Down, Key::Enter, Key::AltO, Key::AltC);
    RunMandCScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // Item 99 found no line when the list was loaded, so it drops out of the file once the add of
    // 44 causes a save.
    EXPECT_EQ(store.Read(MandCDat), fixtures::Int16ListBytes({12, 44}));
}

TEST_F(MeatAndCheeseTest, ScreenAddsEditsAndDeletes) {
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    // Inventory order: 7 Turkey, 12 Ham, 44 Pepperoni, 120 Provolone, 300 Napkins.
    struct Case {
        std::string label;
        std::vector<std::int32_t> before;
        std::vector<int> keys;
        std::vector<std::int32_t> after;
    };
    const std::vector<Case> cases = {
        {"add proposes the first item", {}, {Key::AltA, Key::AltO}, {7}},
        {"each add proposes the item after the last one accepted",
         {},
         {Key::AltA, Key::Space, Key::Down, Key::Down, Key::Enter, Key::AltO, Key::AltA, Key::AltO,
          Key::Ins, Key::AltO},
         {44, 120, 300}},
        {"after the last item the next add proposes it again",
         {},
         {Key::AltA, Key::Space, Key::End, Key::Enter, Key::AltO, Key::AltA, Key::AltO},
         {300, 300}},
        {"edit the second line",
         {7, 12},
         {Key::Down, Key::AltE, Key::Space, Key::Down, Key::Enter, Key::AltO},
         {7, 44}},
        {"delete", {7, 12, 120}, {Key::Down, Key::AltD}, {7, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the first add would go on from the item the case before accepted last.
        MandCData().LastPosition = 0;
        fixtures::WriteMandC(store.Path(), c.before);
        for (int key : c.keys)
            screen.Press(key);
        screen.Press(Key::AltC);
        RunMandCScreen();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(store.Read(MandCDat), fixtures::Int16ListBytes(c.after));
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_F(MeatAndCheeseTest, EditingALineOpensTheDropDownOnItsItem) {
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    LoadInvItems();
    // Accepting at once keeps item 300; one step down from it there is nothing more.
    for (const std::vector<int>& keys :
         {std::vector<int>{Key::AltO},
          std::vector<int>{Key::Space, Key::Down, Key::Enter, Key::AltO}}) {
        std::string line = ItemLine("Napkins (case)", 300);
        // Differs from the 0 of an accepted edit, so the check fails if the editor leaves the
        // result alone.
        int result = 99;
        for (int key : keys)
            screen.Press(key);
        EditMandC(line, false, result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(line, ItemLine("Napkins (case)", 300));
        // Positions count from 1 in number order, and 300 is the fifth of five items. Accepting an
        // edit sets the position just as an add does.
        EXPECT_EQ(MandCData().LastPosition, 5);
    }
    // From item 12, one step up is item 7.
    std::string line = ItemLine("Ham", 12);
    int result = 99;
    screen.Press(Key::Space, Key::Up, Key::Enter, Key::AltO);
    EditMandC(line, false, result);
    EXPECT_EQ(line, ItemLine("Turkey Breast", 7));
    // The drop-down has to open on the line's own item, so Ham must have been on a screen before
    // Up moved to Turkey Breast.
    EXPECT_TRUE(screen.Showed("Ham"));
}

TEST_F(MeatAndCheeseTest, NothingAcceptedLeavesTheFileUnwritten) {
    // A full list of 1000 lines; duplicates are allowed, so a single number can fill it.
    std::vector<std::int32_t> full(MandCLimit, 12);
    struct Case {
        std::string label;
        bool inventory;
        std::vector<std::int32_t> before;
        std::vector<int> keys;
    };
    const std::vector<Case> cases = {
        {"a 1001st add does nothing", true, full, {Key::AltA}},
        {"a cancelled add", true, {12}, {Key::AltA, Key::AltC}},
        {"a cancelled edit", true, {12}, {Key::AltE, Key::Space, Key::Down, Key::Enter, Key::Esc}},
        {"no inventory: an accepted add has nothing to add", false, {}, {Key::AltA, Key::AltO}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove(InvFile);
        if (c.inventory) store.Write(InvFile, fixtures::InvItemBytes(Inventory));
        // The extra byte belongs to no 16-bit number, and a save would not write it. Finding it
        // afterwards proves that the file was left alone, which equal numbers by themselves would
        // not.
        const std::string before = fixtures::Int16ListBytes(c.before) + "!";
        store.Write(MandCDat, before);
        for (int key : c.keys)
            screen.Press(key);
        screen.Press(Key::AltC);
        RunMandCScreen();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(store.Read(MandCDat), before);
    }
}

// The listing of the list 300, 7, 12 with one store header line set.
std::vector<std::string> ExpectedListing() {
    test::ListingLayout layout;
    // Only one of the four header lines has text, so the listing must leave out the blank ones
    // around it.
    layout.storeHeader = {"", "Oakleaf Sandwich Shop #1042", "", ""};
    layout.title = "Meat and Cheese Inventory Items";
    // The underline has its own fixed length and does not follow the text: 37 dashes stand under a
    // title of 31 characters.
    layout.titleUnderline = std::string(37, '-');
    layout.heading = "Description         #";
    layout.headingUnderline = std::string(25, '-');
    // Printed lines give the number 7 columns where the list line has 5, so they are 23 characters
    // long, not 21. The order is that of the list file, not of the numbers.
    layout.lines = {fixtures::Padded("Napkins (case)", 16) + "    300",
                    fixtures::Padded("Turkey Breast", 16) + "      7",
                    fixtures::Padded("Ham", 16) + "     12"};
    // These have to agree with the test clock, because the listing prints the moment it was made.
    return ExpectedListingLines(layout, "261222", "09:30:00");
}

TEST_F(MeatAndCheeseTest, ListingPutsTwoBlanksBetweenNameAndNumber) {
    ManagerConfig().StoreHeader = {"", "Oakleaf Sandwich Shop #1042", "", ""};
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    fixtures::WriteMandC(store.Path(), {300, 7, 12});
    LoadInvItems();
    LoadMandC();
    PrintMandC();
    // The report file has no line ends; its lines follow each other at 80 characters each.
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), test::Joined(ExpectedListing(), ""));
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(MeatAndCheeseTest, ListingFromTheScreenIsViewedPrintedAndExportedAsBuilt) {
    ManagerConfig().StoreHeader = {"", "Oakleaf Sandwich Shop #1042", "", ""};
    // Sends the printer output to a file; the path with a backslash ends up as REPORTS/mandc.prn
    // in the store.
    ManagerConfig().PrinterDevice = "REPORTS\\mandc.prn";
    MenuItemFlag(MainMenu().Items, Command::PrintListing, MenuFlag::Disabled, true, 0);
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    fixtures::WriteMandC(store.Path(), {300, 7, 12});
    test::PressListingPrintedExportedAndViewed(screen, "mandc.txt");
    RunMandCScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(WindowCount(), 0);

    const std::vector<std::string> expected = ExpectedListing();
    // One listing in three forms: the report file back to back, the printer output with CR LF
    // after each full 80 columns, and the export with trailing blanks cut before the CR LF.
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), test::Joined(expected, ""));
    EXPECT_EQ(store.Read("REPORTS/mandc.prn"), test::Joined(expected, "\r\n"));
    EXPECT_EQ(store.Read("mandc.txt"), test::ExportedText(expected));
    EXPECT_TRUE(screen.Showed("Meat & Cheese Inventory Items"));
    EXPECT_TRUE(test::ViewerShowedListing(screen, expected));
}

TEST_F(MeatAndCheeseTest, EmptyListHasNoListing) {
    // The menu item gets the same start as in the test before, where the listing ran. The
    // difference is the list: its only number, 99, is not in the inventory, so there is no line to
    // print.
    MenuItemFlag(MainMenu().Items, Command::PrintListing, MenuFlag::Disabled, true, 0);
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    fixtures::WriteMandC(store.Path(), {99});
    // An earlier report gives the refused listing something it could wrongly overwrite.
    store.Write("REPORTS/Report.RP", "old report");
    screen.Press(Key::AltR, Key::Up, Key::Enter, Key::AltC);
    RunMandCScreen();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_FALSE(screen.Showed("Meat & Cheese Inventory Items"));
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), "old report");
}

TEST_F(MeatAndCheeseTest, MenuCommandOpensTheScreen) {
    setenv("TIPS", "1", 1);
    store.Write(InvFile, fixtures::InvItemBytes(Inventory));
    // From the Reports menu, Left twice reaches Tables: Meat and Cheese Items is its last item.
    screen.Press(Key::Left, Key::Left, Key::Up, Key::Enter);
    // Item 7 is accepted and Alt-X leaves the whole program from inside the screen; the list must
    // still be saved on the way out.
    screen.Press(Key::AltA, Key::AltO, Key::AltX);
    OpenWindow(1, 1, 25, 80, 0, 0x8F, false);
    RunMainMenu();
    // The environment belongs to the whole test process, so the variable would otherwise reach
    // later tests.
    unsetenv("TIPS");
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_EQ(store.Read(MandCDat), fixtures::Int16ListBytes({7}));
    EXPECT_TRUE(screen.Showed("Meat & Cheese Items"));
}

} // namespace
} // namespace oak
