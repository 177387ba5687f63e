/*
 * Runs a menu bar with nested pull-downs against scripted keys and checks the returned item id,
 * the screen and the window count. The fixture holds one flat list of records: group 1 is the bar,
 * and an item leads to a pull-down by naming that group in OpensGroup. RunMenu returns the id of
 * the chosen command, or 0 if nothing was chosen. Its key string can hold an accelerator or the
 * draw-only mode. Open levels are counted in the shared Menus().MenuDepth, which a run cut off by
 * ScriptExhausted leaves as it was. The last tests cover the flag helper and loading a menu from a
 * resource file.
 */
#include "toolkit/menus.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "support/headless_screen.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

constexpr int Normal = 0x70, Hot = 0x74, Selected = 0x1F, Disabled = 0x78, Box = 0x71;

// Narrows the arguments to the record's field sizes. In flags, 1 disables the item, 2 shows its
// check mark and 4 makes it checkable. The accelerator must go through an unsigned byte, as Alt
// codes lie above 127.
MenuItem Item(int group, const std::string& text, int id, int opens = 0, int flags = 0,
              int accel = 0) {
    MenuItem item;
    item.Group = static_cast<std::uint8_t>(group);
    item.Text = text;
    item.Id = static_cast<std::int16_t>(id);
    item.OpensGroup = static_cast<std::uint8_t>(opens);
    item.Flags = static_cast<std::uint8_t>(flags);
    item.AccelKey = static_cast<std::uint8_t>(accel);
    return item;
}

class MenuTest : public test::HeadlessScreenTest {
protected:
    void SetUp() override {
        // MenuDepth and the rest of this state outlive a test, above all one that ended in an
        // exception with pull-downs open.
        Menus().Reset();
        header.Row = 1;
        header.Col = 1;
        header.Width = 80;
        header.NormalAttr = Normal;
        header.HotAttr = Hot;
        header.SelectedAttr = Selected;
        header.DisabledAttr = Disabled;
        header.BoxAttr = Box;
        // The paths are File to group 2, Edit to 3, Options to 4 and Beta to 5. Quit opens no
        // group and so is a command on the bar. The tests index this list from 0 while the numbers
        // at the right count from 1: items[6] is Check.
        items = {
            Item(1, "|File", 10, 2),                  // 1
            Item(1, "|Edit", 20, 3),                  // 2
            Item(1, "|Quit", 900),                    // 3
            Item(2, "|New", 101),                     // 4
            Item(2, "|Options", 102, 4),              // 5
            Item(2, "-", 0),                          // 6
            Item(2, "|Check", 103, 0, 4),             // 7
            Item(2, "|Locked", 104, 0, 1, Key::AltL), // 8
            Item(3, "|Undo", 201),                    // 9
            Item(3, "|Redo", 202),                    // 10
            Item(4, "|Alpha", 301, 0, 0, Key::AltA),  // 11
            Item(4, "|Beta", 302, 5, 0, Key::AltB),   // 12
            Item(5, "|Deep", 401),                    // 13
        };
        // The header carries its own count, so it has to be set again if records are added.
        header.ItemCount = static_cast<std::uint8_t>(items.size());
    }

    int Run(const std::string& mode = "") {
        // RunMenu may change the string it is given, so it works on a copy. The items are passed
        // as they are, and a check mark set in one run is still there in the next.
        std::string keys = mode;
        return RunMenu(header, items, keys);
    }

    // The screen as it stood when the menu waited for its last key.
    std::string ScreenAtLastWait() const { return screen.Presenter().ScreenAtLastKeyWait(); }

    MenuHeader header;
    std::vector<MenuItem> items;
};

TEST_F(MenuTest, DrawOnlyShowsTheBarWithHotLettersAndNoHighlight) {
    FillRect(1, 1, 1, 80, 'x', 0x07);
    EXPECT_EQ(Run(MenuDrawOnly), 0);
    // Each title has a blank on both sides, which puts File at column 3, Edit at 9 and Quit at 15.
    EXPECT_EQ(ScreenLine(1).substr(0, 20), "  File  Edit  Quit  ");
    EXPECT_EQ(AttrAt(1, 3), Hot);
    EXPECT_EQ(AttrAt(1, 4), Normal);
    EXPECT_EQ(AttrAt(1, 9), Hot);
    EXPECT_EQ(AttrAt(1, 80), Normal); // cleared over the bar's width
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(MenuTest, EscLeavesTheWholeMenuFromTheBarAndFromAFirstLevelPullDown) {
    Press(Key::Esc);
    EXPECT_EQ(Run(), 0);
    // Esc is pressed in File's pull-down. If it closed just that level, the bar would ask for
    // another key and the script would run out.
    Press(Key::Enter, Key::Down, Key::Esc);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(Menus().MenuDepth, 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(MenuTest, EscInASecondLevelPullDownClosesOnlyThatOne) {
    // File > Options > (Esc) then Down skips the separator to Check.
    Press(Key::Enter, Key::Down, Key::Enter, Key::Esc, Key::Down, Key::Enter);
    EXPECT_EQ(Run(), 103);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(Menus().MenuDepth, 0);
}

TEST_F(MenuTest, NestedPullDownsCountInMenuDepth) {
    Press(Key::Enter, Key::Down, Key::Enter);
    EXPECT_THROW(Run(), ScriptExhausted);
    // The bar opens no window and does not count, so File and Options make a depth of two.
    EXPECT_EQ(Menus().MenuDepth, 2);
    EXPECT_EQ(WindowCount(), 2);
}

TEST_F(MenuTest, PullDownsOpenUnderTheirItemAndHighlightTheSelection) {
    Press(Key::Enter, Key::Down);
    EXPECT_THROW(Run(), ScriptExhausted);
    // File's pull-down: frame at row 2 from the highlight column 2.
    EXPECT_EQ(CharAt(2, 2), 209);
    EXPECT_EQ(Menus().MenuDepth, 1);
    // The character behind Options marks an item that opens a further pull-down.
    EXPECT_EQ(screen.RawLine(4).substr(2, 9), " Options\x10");
    EXPECT_EQ(AttrAt(4, 4), Selected);
    EXPECT_EQ(AttrAt(3, 4), Hot);
    EXPECT_EQ(CharAt(5, 4), 196); // separator
    // Below the upper frame on row 2 the five items take rows 3 to 7, so this is Locked, whose
    // flag 1 disables it.
    EXPECT_EQ(AttrAt(7, 4), Disabled);
    EXPECT_EQ(AttrAt(1, 2), Selected); // bar item highlighted
}

TEST_F(MenuTest, CheckableItemShowsTheMarkAfterTheFirstChoiceAndNotAfterTheSecond) {
    auto markShown = [&] {
        Press(Key::Enter);
        EXPECT_THROW(Run(), ScriptExhausted);
        int mark = CharAt(6, 3);
        EXPECT_EQ(screen.RawLine(6).substr(3, 5), "Check");
        // The exception skipped the menu's own closing, so the window and the depth must be
        // cleared by hand before the next run.
        while (WindowCount() > 0)
            CloseWindow();
        Menus().Reset();
        return mark;
    };
    EXPECT_EQ(markShown(), ' ');
    Press(Key::Enter, 'c');
    EXPECT_EQ(Run(), 103);
    // Choosing the item flips bit 2 in the caller's record: Flags goes from 4 to 6, and with the
    // second choice back to 4.
    EXPECT_EQ(items[6].Flags & 2, 2);
    EXPECT_EQ(markShown(), MenuCheckMark);
    Press(Key::Enter, 'c');
    EXPECT_EQ(Run(), 103);
    EXPECT_EQ(items[6].Flags & 2, 0);
    EXPECT_EQ(markShown(), ' ');
}

TEST_F(MenuTest, LeftAndRightMoveAlongTheBarFromTheFirstLevelOnly) {
    // Moving along the bar with a pull-down open opens the neighbour's pull-down; if the neighbour
    // is a command such as Quit, it is chosen at once. In the last case the Options pull-down is
    // open, where Left and Right do nothing and Enter still takes Alpha.
    struct Case {
        std::vector<int> keys;
        int choice;
    } cases[] = {
        {{Key::Enter, Key::Right, Key::Enter}, 201}, // Edit > Undo
        {{Key::Enter, Key::Right, Key::Right}, 900}, // onto the command Quit
        {{Key::Enter, Key::Left}, 900},              // Quit is a command
        {{Key::Right, Key::Right, Key::Right, Key::Enter, Key::Enter}, 101}, // bar wraps to File
        {{Key::Enter, Key::Down, Key::Enter, Key::Left, Key::Right, Key::Enter}, 301},
    };
    for (const Case& c : cases) {
        for (int k : c.keys)
            Press(k);
        EXPECT_EQ(Run(), c.choice);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_F(MenuTest, HotLettersChooseAtOnceAndIgnoreCase) {
    struct Case {
        std::string typed;
        int choice;
    } cases[] = {
        {"q", 900}, {"Q", 900}, {"fn", 101}, {"eR", 202}, {"fobd", 401},
    };
    for (const Case& c : cases) {
        Keys(c.typed);
        EXPECT_EQ(Run(), c.choice) << c.typed;
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_F(MenuTest, UpAndDownWrapAndSkipTheSeparator) {
    // From New, one Up wraps to Locked, two reach Check and three step over the separator to
    // Options. Four Downs pass Options, Check and Locked and come round to New.
    struct Case {
        std::vector<int> keys;
        int choice; // 0: nothing chosen, the pull-down still waits
    } cases[] = {
        {{Key::Enter, Key::Up, Key::Enter}, 0}, // wraps to Locked, disabled
        {{Key::Enter, Key::Up, Key::Up, Key::Enter}, 103},
        {{Key::Enter, Key::Up, Key::Up, Key::Up, Key::Enter, Key::Enter}, 301},
        {{Key::Enter, Key::Down, Key::Down, Key::Enter}, 103},
        {{Key::Enter, Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter}, 101},
    };
    for (const Case& c : cases) {
        for (int k : c.keys)
            Press(k);
        // Enter on the disabled Locked is ignored and the menu keeps waiting, so an Esc is needed
        // to end the run.
        if (c.choice == 0) Press(Key::Esc);
        EXPECT_EQ(Run(), c.choice);
        EXPECT_EQ(screen.KeysLeft(), 0u);
    }
}

TEST_F(MenuTest, AcceleratorsChooseCommandsWithoutShowingAMenu) {
    EXPECT_EQ(Run(std::string(1, static_cast<char>(Key::AltA))), 301);
    EXPECT_EQ(WindowCount(), 0);
    // With no key wait at all, the id can only have come from matching the string passed in. A
    // disabled item returns 0 just as quietly.
    EXPECT_EQ(screen.Presenter().KeyWaits(), 0);
    EXPECT_EQ(Run(std::string(1, static_cast<char>(Key::AltL))), 0); // disabled
    EXPECT_EQ(screen.Presenter().KeyWaits(), 0);
}

TEST_F(MenuTest, AcceleratorOfANestedPullDownOpensThePathAndWaits) {
    Press(Key::Enter);
    // Beta has an accelerator but opens group 5, so there is no command to return yet. File,
    // Options and Beta are opened in turn, and the queued Enter picks Deep.
    EXPECT_EQ(Run(std::string(1, static_cast<char>(Key::AltB))), 401);
    ASSERT_EQ(screen.Presenter().KeyWaits(), 1);
    const std::string atWait = screen.Presenter().ScreenAtLastKeyWait();
    EXPECT_NE(atWait.find("Options"), std::string::npos);
    EXPECT_NE(atWait.find("Beta"), std::string::npos);
    EXPECT_NE(atWait.find("Deep"), std::string::npos);
}

TEST_F(MenuTest, UnknownAcceleratorEmptiesTheKeysAndRunsTheMenu) {
    std::string keys = "z";
    Press(Key::Enter, Key::Enter);
    // Calls RunMenu directly because the fixture's Run would hide what becomes of the string.
    EXPECT_EQ(RunMenu(header, items, keys), 101);
    EXPECT_EQ(keys, "");
}

// A damaged menu whose second bar item left group 1: the path of its
// accelerator leads back to a group-1 record after the bar. The menu then
// runs from the bar as if the accelerator were unknown.
TEST_F(MenuTest, AcceleratorWhosePathStartsOffTheBarRunsTheMenuNormally) {
    items[1].Group = 0;
    items[1].AccelKey = static_cast<std::uint8_t>(Key::AltR);
    const struct {
        std::vector<int> keys;
        int choice;
    } cases[] = {{{Key::Esc}, 0}, {{Key::Enter, Key::Enter}, 101}};
    for (const auto& c : cases) {
        for (int key : c.keys)
            Press(key);
        // Both sequences need a bar with File selected: Esc leaves it, and two Enters open File
        // and take New.
        EXPECT_EQ(Run(std::string(1, static_cast<char>(Key::AltR))), c.choice);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_F(MenuTest, DisabledItemsCannotBeChosen) {
    Keys("fl");
    // The l moves the highlight to Locked without choosing it. Had it stayed on New, this Enter
    // would return 101; instead it is ignored and Esc ends the menu.
    Press(Key::Enter, Key::Esc);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    items[2].Flags = 1; // Quit on the bar
    Keys("q");
    Press(Key::Esc);
    EXPECT_EQ(Run(), 0);
}

TEST_F(MenuTest, PullDownIsKeptInsideTheBarWidthAndAboveRow26) {
    header.Row = 22;
    header.Col = 1;
    header.Width = 20;
    // Quit opens group 3 now, at the bar's right end.
    items[2].OpensGroup = 2;
    // Left wraps from File to Quit, the last item on the bar.
    Press(Key::Left, Key::Enter);
    EXPECT_THROW(Run(), ScriptExhausted);
    // Group 2 has 5 items: height 7, top = min(23, 19); inner 7, width 11,
    // left = min(14, 1 + 20 - 11 - 3).
    EXPECT_EQ(CharAt(19, 7), 209);
    // Eleven columns from 7 end at column 17, inside the 20 of the bar.
    EXPECT_EQ(CharAt(19, 17), 211);
    // Seven rows from 19 end at row 25. Opening right under the bar at row 23 would have reached
    // row 29.
    EXPECT_EQ(CharAt(25, 7), 215);
}

TEST(MenuItemFlag, SetsClearsAndReadsBitsByIdOnTheFirstMatch) {
    // The id 7 appears twice on purpose, and the third record must stay unchanged throughout.
    std::vector<MenuItem> items = {Item(1, "a", 5), Item(1, "b", 7), Item(1, "c", 7)};
    EXPECT_EQ(MenuItemFlag(items, 7, 0, false), 0);
    // Both -1 and 1 set the bit, and 0 clears it. The fourth argument tells writing from reading.
    MenuItemFlag(items, 7, 0, true, -1);
    EXPECT_EQ(items[1].Flags, 1);
    EXPECT_EQ(items[2].Flags, 0);
    EXPECT_NE(MenuItemFlag(items, 7, 0, false), 0);
    // Bits count from 0, so bit 2 has the value 4 and joins the 1 already set to make 5.
    MenuItemFlag(items, 7, 2, true, 1);
    EXPECT_EQ(items[1].Flags, 5);
    MenuItemFlag(items, 7, 0, true, 0);
    EXPECT_EQ(items[1].Flags, 4);
    MenuItemFlag(items, 5, 8, true, 1); // Flags has no bit 8; bit 0 stays clear
    EXPECT_EQ(items[0].Flags, 0);
    EXPECT_EQ(MenuItemFlag(items, 5, 8, false), 0);
    // An unknown id changes nothing and reads as 0; the sum at the end confirms that no other
    // record was touched.
    MenuItemFlag(items, 99, 0, true, 1);
    EXPECT_EQ(MenuItemFlag(items, 99, 0, false), 0);
    EXPECT_EQ(items[0].Flags + items[1].Flags + items[2].Flags, 4);
}

TEST_F(MenuTest, LoadMenuReadsTheItemsWithSpareRecordsAndTheAccelerators) {
    auto dir = test::FreshTempDir("oak-menus-test");
    // A menu resource is the encoded header followed directly by the items, in list order.
    std::string data = EncodeMenuHeader(header);
    for (const MenuItem& item : items)
        data += EncodeMenuItem(item);
    ASSERT_TRUE(OpenResourceFile(test::WriteResourceFile(dir / "menus.RES", "TEST.MNU", data)));
    MenuHeader loaded;
    std::vector<MenuItem> read;
    std::string accel;
    // The name matches the stored one although the case differs. The 10 asks for that many empty
    // records after the loaded ones, while ItemCount still counts only the real items.
    LoadMenu("test.mnu", loaded, read, 10, accel);
    EXPECT_EQ(loaded.ItemCount, items.size());
    EXPECT_EQ(loaded.BoxAttr, Box);
    ASSERT_EQ(read.size(), items.size() + 10);
    EXPECT_EQ(read[4].Id, 102);
    EXPECT_EQ(read[4].OpensGroup, 4);
    EXPECT_EQ(read.back().Group, 0);
    EXPECT_EQ(read.back().Id, 0);
    // Accelerators are collected in record order, Locked before Alpha and Beta, and items without
    // one add nothing.
    EXPECT_EQ(accel, std::string({static_cast<char>(Key::AltL), static_cast<char>(Key::AltA),
                                  static_cast<char>(Key::AltB)}));

    Fatal().Reset();
    // The fatal error waits for a key before it throws, so one is queued beforehand.
    Press(Key::Enter);
    EXPECT_ANY_THROW(LoadMenu("Other.MNU", loaded, read, 0, accel));
    EXPECT_EQ(Fatal().FatalMessage, "Missing Menu Resource!");
    // The resource file was opened from this directory, so the shared resource state is reset
    // before the directory is deleted.
    Resources().Reset();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace oak
