/*
 * Drives the scrolling list viewer directly, and then the drop-down and list box dialog fields
 * built on it. Each test queues its keys first, runs the control, and then compares the selection,
 * exit code and screen cells. A dialog with a drop-down returns WantsItems when it needs the list,
 * and the caller has to run it again with the items. Tests that must look at a control while it is
 * still open let the script run out and catch ScriptExhausted, which leaves the picture as it
 * stood. Selections count from 1, so item n is Fruit[n - 1].
 */
#include "toolkit/list_fields.h"

#include <gtest/gtest.h>

#include "support/headless_screen.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/dialogs.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

// Ten items overflow the four and five row lists used below, so both scroll markers can appear.
// Three entries begin with B to exercise the search, and Blueberry's leading blanks check that the
// search skips them. Changing the order or number breaks the expected positions throughout.
const std::vector<std::string> Fruit = {"Apple", "Banana", "  Blueberry", "Cherry", "Bread",
                                        "Date",  "Elder",  "Fig",         "Grape",  "Hazel"};

// ViewWidth counts the text only. A row takes 14 columns on screen: 12 for the text and one at
// each side, the left one holding the marker.
constexpr int ViewRow = 4, ViewCol = 6, ViewRows = 4, ViewWidth = 12, Normal = 0x17,
              Selected = 0x70;

class ViewerTest : public test::HeadlessScreenTest {
protected:
    // Runs the viewer over Fruit with Enter as its ending key.
    void View(const std::vector<int>& keys, int& sel, int& top, int echoRow = 0) {
        for (int k : keys)
            Press(k);
        Press(Key::Enter);
        std::string ends = "\r";
        // The variables sel and top go in as the starting position and come back updated. The keys
        // string holds the keys that may end the list, and afterwards the one that did.
        ListViewer(ViewRow, ViewCol, ViewRows, ViewWidth, Fruit, ends,
                   static_cast<int>(Fruit.size()), sel, Normal, Selected, echoRow, 30, top);
        EXPECT_EQ(ends, "\r");
    }
    // Takes a row counted from 1 to ViewRows, matching how the cases name the first and last
    // visible rows.
    int Marker(int r) const { return CharAt(ViewRow + r - 1, ViewCol); }
};

TEST_F(ViewerTest, MarkersShowItemsHiddenAboveAndBelow) {
    // With four rows, five Downs from item 1 reach item 6, and the list scrolls just far enough to
    // show it: top = 6 - 4 + 1 = 3. End works out the same way: 10 - 4 + 1 = 7, with nothing left
    // below.
    struct Case {
        std::vector<int> keys;
        int sel, top, first, last;
    } cases[] = {
        {{}, 1, 1, ' ', ListMoreBelow},
        {{Key::End}, 10, 7, ListMoreAbove, ' '},
        {{Key::Down, Key::Down, Key::Down, Key::Down, Key::Down},
         6,
         3,
         ListMoreAbove,
         ListMoreBelow},
    };
    for (const Case& c : cases) {
        int sel = 1, top = 1;
        View(c.keys, sel, top);
        EXPECT_EQ(sel, c.sel);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(Marker(1), c.first);
        EXPECT_EQ(Marker(ViewRows), c.last);
        // The selected item's screen row follows from its distance to the top item, for example 4
        // + 6 - 3 = 7 in the third case.
        EXPECT_EQ(AttrAt(ViewRow + c.sel - c.top, ViewCol + 1), Selected);
    }
}

TEST_F(ViewerTest, MovingKeysKeepTheSelectionInRange) {
    // A page is one row less than the window, so PgDn goes from 1 to 4 and PgUp from 8 to 5,
    // stopping at the ends of the list. F5 means nothing to the viewer; its cases show starting
    // values of 0 and 25 being pulled into 1 to 10.
    struct Case {
        int startSel;
        int key;
        int sel;
    } cases[] = {
        {1, Key::Up, 1},   {10, Key::Down, 10}, {1, Key::PgDn, 4}, {9, Key::PgDn, 10},
        {8, Key::PgUp, 5}, {2, Key::PgUp, 1},   {6, Key::Home, 1}, {3, Key::End, 10},
        {4, Key::F5, 4},   {0, Key::F5, 1},     {25, Key::F5, 10},
    };
    for (const Case& c : cases) {
        // A top of 0 is no valid item, so the viewer has to work out a start that keeps the
        // selection visible. The two checks below state that rule: top <= sel < top + 4.
        int sel = c.startSel, top = 0;
        View({c.key}, sel, top);
        EXPECT_EQ(sel, c.sel) << c.startSel << " " << c.key;
        EXPECT_LE(top, sel);
        EXPECT_GT(top + ViewRows, sel);
    }
}

TEST_F(ViewerTest, TypeAheadSelectsTheFirstMatchAndIgnoresLettersThatMatchNothing) {
    // A letter is kept only if the longer text still matches an item. "BLX" therefore stays at
    // "BL" on Blueberry, and "z" leaves both the selection and the echo as they were.
    struct Case {
        std::string typed;
        int sel;
        std::string echo;
    } cases[] = {
        {"b", 2, "B"}, {"bl", 3, "BL"}, {"BLX", 3, "BL"}, {"br", 5, "BR"},
        {"z", 1, ""},  {"c", 4, "C"},   {"bA", 2, "BA"},
    };
    for (const Case& c : cases) {
        int sel = 1, top = 1;
        // No Enter is queued, so the viewer is cut off while waiting and its search echo is still
        // on the screen to be checked.
        Keys(c.typed);
        std::string ends = "\r";
        EXPECT_THROW(ListViewer(ViewRow, ViewCol, ViewRows, ViewWidth, Fruit, ends, 10, sel, Normal,
                                Selected, 20, 30, top),
                     ScriptExhausted);
        // The selection is read after an exception, so the viewer must write it back while it runs
        // and not just when it returns.
        EXPECT_EQ(sel, c.sel) << c.typed;
        EXPECT_EQ(screen.RawLine(20).substr(29, ViewWidth),
                  c.echo + std::string(ViewWidth - c.echo.size(), ' '));
        EXPECT_EQ(AttrAt(20, 30), Selected);
        const auto& frame = screen.Presenter().LastFrame();
        // The cursor stands right behind the echoed text: for "BL" at column 30 + 2 = 32.
        EXPECT_EQ(frame.cursorCol, 30 + static_cast<int>(c.echo.size()));
        EXPECT_NE(frame.cursor, CursorLook::Hidden);
    }
}

TEST_F(ViewerTest, BackspaceShortensTheSearchAndArrowsEmptyIt) {
    int sel = 1, top = 1;
    Keys("bl");
    // "bl" shortened to "b" and then extended with "r" searches for "br", which is Bread, item 5.
    Press(Key::Backspace);
    Keys("r");
    View({}, sel, top, 20);
    EXPECT_EQ(sel, 5);
    sel = 1;
    // The b selects 2 and Down moves to 3. If Down left the search text standing, the c would make
    // "bc", match nothing and leave the selection at 3.
    Keys("b");
    Press(Key::Down);
    Keys("c");
    View({}, sel, top, 20);
    EXPECT_EQ(sel, 4); // "C", not "BC"
}

TEST_F(ViewerTest, DrawOnlyDrawsShortListsWithBlankRows) {
    std::vector<std::string> two = {"One", "Two"};
    int sel = 5, top = 0;
    // This text in place of ending keys makes the viewer draw once and return without waiting, as
    // the count of key waits at the end confirms.
    std::string keys = "DRAW ONLY";
    ListViewer(ViewRow, ViewCol, ViewRows, ViewWidth, two, keys, 2, sel, Normal, Selected, 0, 0,
               top);
    // A starting selection of 5 in a list of two is brought back to the last item.
    EXPECT_EQ(sel, 2);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(screen.RawLine(ViewRow).substr(ViewCol - 1, 14), " One          ");
    EXPECT_EQ(screen.RawLine(ViewRow + 2).substr(ViewCol - 1, 14), std::string(14, ' '));
    EXPECT_EQ(AttrAt(ViewRow + 1, ViewCol), Selected);
    EXPECT_EQ(screen.Presenter().KeyWaits(), 0);
}

TEST_F(ViewerTest, AListNarrowerThanItsFrameDrawsOnlyTheMarkerColumns) {
    std::vector<std::string> two = {"One", "Two"};
    int sel = 1, top = 1;
    std::string keys = "DRAW ONLY";
    // The x cells make overdrawing visible. A width of -2 leaves no room for text, so just the
    // first two columns of each row may turn blank.
    FillRect(ViewRow, ViewCol, 3, 4, 'x', 0x07);
    ListViewer(ViewRow, ViewCol, 3, -2, two, keys, 2, sel, Normal, Selected, ViewRow + 3, ViewCol,
               top);
    EXPECT_EQ(screen.RawLine(ViewRow).substr(ViewCol - 1, 4), "  xx");
    EXPECT_EQ(screen.RawLine(ViewRow + 2).substr(ViewCol - 1, 4), "  xx");
}

// A dialog with a drop-down list over Fruit and a button.
class DropDownTest : public test::HeadlessScreenTest {
protected:
    DropDownTest() : dlg(2, 2, 14, 50) {
        // Dialogs() and ListFields() are shared by the whole program, so what an earlier test left
        // there is cleared before the fields are added.
        Dialogs().Reset();
        ListFields().Reset();
        // The numbers 10 here and 9998 on the button are the field ids that header.Result reports
        // and dlg.Field looks up.
        dlg.Add(FieldKind::DropDown, 2, 3, 20, "", 10, 0, 8, 0, 1); // rows 2 + 5 + frame
        dlg.Add(FieldKind::PushButton, 11, 3, 8, "OK", 9998);
    }

    // Runs the dialog, answering every request for items with items.
    void Run(const std::vector<std::string>& items = Fruit, bool skipBlanks = false,
             const std::string& keys = "") {
        dlg.Run(keys, items);
        // The dialog can ask more than once, for drawing and again for the focus, so the answer is
        // given in a loop until another exit code comes back.
        while (dlg.header.ExitCode == DialogExit::WantsItems) {
            ++requests;
            EXPECT_EQ(dlg.header.Result, 10);
            EXPECT_FALSE(ListFields().SkipBlankItems);
            // The check above expects the flag to be off at each request, so it must be set again
            // before every answer; setting it once before the loop would not be enough.
            ListFields().SkipBlankItems = skipBlanks;
            dlg.Run(keys, items);
        }
    }

    // Starts the dialog afresh, with no key left over from the last run.
    void Restart() {
        // Closes pop-ups as well as the dialog window, since a run cut off by the script can leave
        // both open.
        while (WindowCount() > 0)
            CloseWindow();
        // Enter in a pop-up leaves a Tab waiting for the next call. Without this reset that Tab
        // would move the focus at the start of the next case.
        Keyboard().Reset();
        dlg.header.State = DialogRun::NotShown;
    }

    // Screen position of the drop-down: the dialog's corner at 2, 2 plus the field's own 2, 3.
    int FieldRow() const { return 4; }
    int FieldCol() const { return 5; }

    test::DialogBuilder dlg;
    test::ClockInstall clock;
    int requests = 0;
};

TEST_F(DropDownTest, AsksForItemsWhenDrawnAndWhenFocused) {
    // Run without items, the dialog stops while drawing to ask for them. After the draw-only call
    // it asks a second time, now in state Running, because the drop-down gets the focus.
    dlg.Run();
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::WantsItems);
    EXPECT_EQ(dlg.header.Result, 10);
    EXPECT_EQ(dlg.header.State, DialogRun::Drawing);
    dlg.Run(DialogDrawOnly, Fruit);
    EXPECT_EQ(dlg.header.ExitCode, 0);
    // The field's 20 columns are a blank, the five letters of Apple, 12 blanks and the two button
    // characters.
    EXPECT_EQ(screen.RawLine(FieldRow()).substr(FieldCol() - 1, 20),
              " Apple" + std::string(12, ' ') + "\x1c\x1d");
    EXPECT_EQ(AttrAt(FieldRow(), FieldCol()), test::Colour::Drop);
    dlg.Run();
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::WantsItems);
    EXPECT_EQ(dlg.header.State, DialogRun::Running);
    EXPECT_THROW(dlg.Run("", Fruit), ScriptExhausted);
    EXPECT_EQ(AttrAt(FieldRow(), FieldCol()), test::Colour::Focus);
}

TEST_F(DropDownTest, ClosingKeysDecideTheSelectionAndTheFocus) {
    struct Case {
        std::vector<int> keys;
        int value;
        int exitCode;
        int result;
    } cases[] = {
        // Tab closes: old selection, the focus moves on to the button.
        {{Key::Space, Key::Down, Key::Tab, Key::Enter}, 1, DialogExit::Changed, 9998},
        // Enter takes the new selection and returns; its Tab comes next.
        {{Key::Space, Key::Down, Key::Enter}, 2, DialogExit::Changed, 10},
        // Space takes it and the focus stays.
        {{Key::Space, Key::Down, Key::Down, Key::Space}, 3, DialogExit::Changed, 10},
        // Esc keeps the old one and the closed field waits again.
        {{Key::Space, Key::Down, Key::Esc, Key::Tab, Key::Enter}, 1, DialogExit::Changed, 9998},
        {{Key::PgDn, Key::End, Key::Space}, 10, DialogExit::Changed, 10},
        {{'c', Key::Space}, 4, DialogExit::Changed, 10}, // a letter starts the search
    };
    for (const Case& c : cases) {
        Restart();
        // The same dialog object serves all cases, so the value chosen by the previous one has to
        // be put back.
        dlg.Field(10).Value = 1;
        for (int k : c.keys)
            Press(k);
        Run();
        EXPECT_EQ(dlg.Field(10).Value, c.value);
        EXPECT_EQ(dlg.header.ExitCode, c.exitCode);
        EXPECT_EQ(dlg.header.Result, c.result);
        // No key left over shows that the dialog did not return before the whole sequence was
        // used.
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(WindowCount(), 1); // the pop-up is closed again
        EXPECT_EQ(screen.RawLine(FieldRow()).substr(FieldCol(), Fruit[c.value - 1].size()),
                  Fruit[c.value - 1]);
    }
}

TEST_F(DropDownTest, SpaceAndEnterOpenThePopUpBeforeTheCallersKeysAndPgDnAfterThem) {
    // The same three keys that open the drop-down are also passed as the caller's exit keys, so
    // each one tests which side wins.
    const std::string keys = std::string(1, static_cast<char>(Key::PgDn)) + " \r";
    // Enter opens the list although the caller asked for it, Down goes to item 2 and Space takes
    // it.
    Press(Key::Enter, Key::Down, Key::Space);
    Run(Fruit, false, keys);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.Field(10).Value, 2);

    Restart();
    // Here the caller wins: PgDn ends the dialog as an exit key, no pop-up opens and the value
    // stays 2.
    Press(Key::PgDn);
    Run(Fruit, false, keys);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::ExitKey);
    EXPECT_EQ(dlg.header.Result, 10);
    EXPECT_EQ(dlg.Field(10).Value, 2);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(DropDownTest, EnterMovesTheFocusOnAtTheNextCall) {
    Press(Key::Space, Key::Down, Key::Enter);
    Run();
    EXPECT_EQ(dlg.header.Result, 10);
    // This Enter has to land on the button. Had the focus stayed on the drop-down, it would open
    // the pop-up again and the script would run out.
    Press(Key::Enter);
    Run();
    EXPECT_EQ(dlg.header.Result, 9998);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(DropDownTest, PopUpOpensBelowTheFieldWithTheItemsAndEchoesTheSearch) {
    Press(Key::Space);
    Keys("gr");
    EXPECT_THROW(Run(), ScriptExhausted);
    // Window below the field: popRows 8, so 7 rows with 5 items.
    EXPECT_EQ(CharAt(FieldRow() + 1, FieldCol()), 209);
    // The window covers rows 5 to 11: two frame rows around items on rows 6 to 10.
    EXPECT_EQ(CharAt(FieldRow() + 7, FieldCol()), 215);
    EXPECT_EQ(screen.RawLine(FieldRow()).substr(FieldCol(), 2), "GR");
    // Grape is item 9 and stands on the last of the five rows, so the list starts at item 5. Items
    // are hidden on both sides, hence both markers.
    EXPECT_EQ(screen.RawLine(FieldRow() + 2 + 4).substr(FieldCol() + 1, 5), "Grape");
    EXPECT_EQ(CharAt(FieldRow() + 6, FieldCol() + 1), ListMoreBelow);
    EXPECT_EQ(AttrAt(FieldRow() + 6, FieldCol() + 2), test::Colour::Focus);
    EXPECT_EQ(CharAt(FieldRow() + 2, FieldCol() + 1), ListMoreAbove);
}

TEST_F(DropDownTest, NearTheBottomThePopUpOpensUpwards) {
    dlg.header.Row = 17;
    dlg.header.Height = 8;
    // With a height of 8 the button's usual row 11 would lie outside the dialog, so it moves up.
    dlg.Field(9998).Row = 5;
    Press(Key::Space);
    EXPECT_THROW(Run(), ScriptExhausted);
    int row = 17 + 2;
    // 19 + 8 > 26: the window's lower frame lies just above the field.
    EXPECT_EQ(CharAt(row - 1, FieldCol()), 215);
    // Seven rows ending at 18 put the upper frame on row 12 and the first item on row 13.
    EXPECT_EQ(CharAt(row - 7, FieldCol()), 209);
    EXPECT_EQ(screen.RawLine(row - 6).substr(FieldCol(), 6), " Apple");
}

TEST_F(DropDownTest, ShortListsMakeASmallerPopUp) {
    Press(Key::Space);
    EXPECT_THROW(Run({"One", "Two"}), ScriptExhausted);
    EXPECT_EQ(CharAt(FieldRow() + 1, FieldCol()), 209);
    // Two items and two frame rows need only four rows, 5 to 8, instead of the seven of a full
    // list.
    EXPECT_EQ(CharAt(FieldRow() + 4, FieldCol()), 215);
}

TEST_F(DropDownTest, SkipBlankItemsHidesBlanksAndMapsTheChoiceBack) {
    // Without the blanks the pop-up lists Apple, Cherry and Date, yet Value must hold their places
    // in the full list: 1, 4 and 5. One Down from Apple thus gives 4 with skipping and 2 without.
    // An entry made of spaces counts as blank too.
    const std::vector<std::string> items = {"Apple", "", "   ", "Cherry", "Date"};
    struct Case {
        int value;
        std::vector<int> keys;
        bool skip;
        int chosen;
    } cases[] = {
        {1, {Key::Space, Key::Down, Key::Enter}, true, 4},
        {1, {Key::Space, Key::Down, Key::Enter}, false, 2},
        {4, {Key::Space, Key::Down, Key::Enter}, true, 5},
        {2, {Key::Space, Key::Enter}, true, 1}, // a blank current item starts on the first
        {5, {Key::Space, Key::Home, Key::Tab, Key::Enter}, true, 5},
    };
    for (const Case& c : cases) {
        Restart();
        dlg.Field(10).Value = static_cast<std::int16_t>(c.value);
        for (int k : c.keys)
            Press(k);
        Run(items, c.skip);
        EXPECT_EQ(dlg.Field(10).Value, c.chosen) << c.value << " " << c.skip;
    }
}

TEST_F(DropDownTest, HotKeyOnlyFocusesTheDropDown) {
    dlg.Field(10).HotKey = Key::AltD;
    Run(Fruit, false, DialogDrawOnly);
    // The second field, the button, gets the focus, so that Alt-D has somewhere to come from. The
    // counter restarts to leave out the request made for drawing.
    dlg.header.Current = 2;
    requests = 0;
    // If Alt-D opened the pop-up by itself, the first Space would already close it on Apple.
    // Ending with 2 shows that it only moved the focus.
    Press(Key::AltD, Key::Space, Key::Down, Key::Space);
    Run();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 10);
    EXPECT_EQ(dlg.Field(10).Value, 2);
    // Nothing in this sequence may pause the dialog on the clock.
    EXPECT_TRUE(clock.clock->sleeps.empty());
}

TEST_F(DropDownTest, RedrawWithADropDownKeepsTheFocus) {
    Run(Fruit, false, DialogDrawOnly);
    EXPECT_EQ(requests, 1);
    dlg.header.Current = 2;
    dlg.Field(10).Value = 6;
    dlg.header.State = DialogRun::Redraw;
    Press(Key::Enter);
    Run();
    // The redraw adds a single request. The focus stays on the button, so the drop-down does not
    // ask again for itself.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(dlg.header.Result, 9998);
    EXPECT_EQ(screen.RawLine(FieldRow()).substr(FieldCol(), 4), "Date");
}

class ListBoxTest : public test::HeadlessScreenTest {
protected:
    ListBoxTest() : dlg(2, 2, 16, 50) {
        Dialogs().Reset();
        std::string text = "|Names";
        // The caption takes the first 32 characters of the text, so it must be padded to that
        // length for the search position to begin right after it. The 13 and 05 are relative to
        // the dialog's corner at 2, 2, which puts the search echo on row 15, column 7.
        text.resize(32, ' ');
        text += "SS=13 05";
        // Seven rows from row 4: the caption, five items on rows 5 to 9 and the lower frame on row
        // 10.
        dlg.Add(FieldKind::ListBox, 2, 3, 20, text, 10, 0, 7, 0, 1);
        dlg.Add(FieldKind::PushButton, 11, 3, 8, "OK", 9998);
    }
    std::string Run(const std::string& keys = "") { return dlg.Run(keys, Fruit); }

    test::DialogBuilder dlg;
    test::ClockInstall clock;
};

TEST_F(ListBoxTest, DrawsCaptionFrameAndItems) {
    dlg.Run(DialogDrawOnly, Fruit);
    // Caption centred over the width, hot letter in its own colour.
    EXPECT_EQ(screen.RawLine(4).substr(4, 20), "       Names        ");
    EXPECT_EQ(AttrAt(4, 12), test::Colour::CaptionHot);
    EXPECT_EQ(AttrAt(4, 13), test::Colour::Title);
    for (int r = 5; r <= 9; ++r) {
        EXPECT_EQ(CharAt(r, 5), 216);
        EXPECT_EQ(CharAt(r, 24), 212);
    }
    EXPECT_EQ(CharAt(10, 5), 210);
    EXPECT_EQ(CharAt(10, 24), 210);
    EXPECT_EQ(screen.RawLine(5).substr(5, 8), " Apple  ");
    EXPECT_EQ(AttrAt(5, 7), test::Colour::ListSel);
    EXPECT_EQ(AttrAt(6, 7), test::Colour::Entry);
    EXPECT_EQ(CharAt(9, 6), ListMoreBelow);
}

TEST_F(ListBoxTest, NoneCaptionIsNotDrawn) {
    dlg.Field(10).Text = "**NONE**";
    dlg.Run(DialogDrawOnly, Fruit);
    // The caption row is overwritten after the first drawing; the x cells survive the redraw only
    // if the field leaves that row alone.
    FillRect(4, 5, 1, 20, 'x', 0x07);
    dlg.header.State = DialogRun::Redraw;
    dlg.Run(DialogDrawOnly, Fruit);
    EXPECT_EQ(screen.RawLine(4).substr(4, 20), std::string(20, 'x'));
}

TEST_F(ListBoxTest, EnterComesBackAsCtrlTabAndTheSearchIsEchoed) {
    const std::string ctrlTab(1, static_cast<char>(Key::CtrlTab));
    Keys("ch");
    Press(Key::Enter);
    // Enter is not passed on as itself. The caller lists Ctrl-Tab among its keys and gets that
    // code back when Enter is pressed in the list.
    EXPECT_EQ(Run(ctrlTab), ctrlTab);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::ExitKey);
    EXPECT_EQ(dlg.header.Result, 10);
    EXPECT_EQ(dlg.Field(10).Value, 4);
    // While the list waited, the search stood at the echo position.
    const std::string atWait = screen.Presenter().ScreenAtLastKeyWait();
    std::size_t line15 = 0;
    // The saved screen is one string with a line feed after each row, so passing 14 of them leads
    // to the start of row 15.
    for (int n = 1; n < 15; ++n)
        line15 = atWait.find('\n', line15) + 1;
    EXPECT_NE(
        atWait.substr(line15, atWait.find('\n', line15) - line15).find("CH" + std::string(14, ' ')),
        std::string::npos);
    EXPECT_EQ(screen.RawLine(15).substr(6, 2), "  "); // cleared when drawn without the focus
    EXPECT_EQ(AttrAt(8, 7), test::Colour::ListSel);   // drawn again without the focus
}

TEST_F(ListBoxTest, HotKeyOnlyFocusesTheListBoxWhichThenTakesTheNavigationKeys) {
    dlg.Field(10).HotKey = Key::AltL;
    Run(DialogDrawOnly);
    dlg.header.Current = 2;
    // Down belongs to the list while it has the focus, and Tab leaves it for the button, which
    // Enter then presses.
    Press(Key::AltL, Key::Down, Key::Tab, Key::Enter);
    Run();
    EXPECT_EQ(dlg.Field(10).Value, 2);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 9998);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(ListBoxTest, WithoutCtrlTabAmongTheKeysEnterDoesNothing) {
    // The second Down shows that the first Enter did not return: the value reaches 3, and only the
    // Enter after Tab, on the button, ends the dialog.
    Press(Key::Down, Key::Enter, Key::Down, Key::Tab, Key::Enter);
    Run();
    EXPECT_EQ(dlg.Field(10).Value, 3);
    EXPECT_EQ(dlg.header.Result, 9998);
}

TEST_F(ListBoxTest, TheSelectionRowDecidesWhereTheListStartsNextTime) {
    // Group holds how many rows the selection lies below the first shown item. For value 8 and
    // group 2 the list starts at 8 - 2 = 6. Group 0 starts it at item 1, and five rows then scroll
    // until 8 fits: first 8 - 5 + 1 = 4, group 8 - 4 = 4.
    struct Case {
        int value, group, firstShown, groupAfter;
    } cases[] = {
        {8, 2, 6, 2}, // the selection stays on its row
        {8, 0, 4, 4}, // first row: the list starts at the top, selection kept visible
        {2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        dlg.header.State = DialogRun::NotShown;
        dlg.Field(10).Value = static_cast<std::int16_t>(c.value);
        dlg.Field(10).Group = static_cast<std::uint8_t>(c.group);
        dlg.Run(DialogDrawOnly, Fruit);
        EXPECT_EQ(screen.RawLine(5).substr(6, Fruit[c.firstShown - 1].size()),
                  Fruit[c.firstShown - 1]);
        EXPECT_EQ(dlg.Field(10).Group, c.groupAfter);
        EXPECT_EQ(dlg.Field(10).Value, c.value);
        // Each pass draws the dialog as new and opens a window, so it is closed here to keep them
        // from piling up.
        CloseWindow();
    }
}

} // namespace
} // namespace oak
