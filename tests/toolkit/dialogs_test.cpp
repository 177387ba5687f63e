/*
 * Scripts key presses into a headless screen, runs dialogs on it and checks what they leave in the
 * header, the field records and the drawn cells. Press and Keys queue the input, and
 * DialogBuilder's Run hands the form to RunDialog, which draws it, reads keys until something ends
 * the call and reports through ExitCode and Result. The header keeps State, Current and any
 * pending key between calls, so a test goes on with a dialog by calling Run again, and the order
 * of calls matters. State outside the header sits behind Dialogs(), EntryFields() and
 * ListFields(), which the DialogTest fixture resets. FindField, NextField and LoadDialog are also
 * called directly.
 */
#include "toolkit/dialogs.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "support/headless_screen.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/entry_fields.h"
#include "toolkit/field_text.h"
#include "toolkit/keys.h"
#include "toolkit/list_fields.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using fieldtext::TrimRight;

using test::Colour::Focus;
using test::Colour::Hot;
using test::Colour::Text;

// Screen position of the window's top left corner, counted from 1. Field positions are relative to
// it.
constexpr int DlgRow = 3, DlgCol = 5;

// A form: a label, an entry field, a check box, two radio groups and two
// buttons. Field numbers in comments.
class DialogTest : public test::HeadlessScreenTest {
protected:
    // The resets keep one test's toolkit state out of the next. After the hot key, Add takes
    // height, mode, value and group, so Red starts on and Green off in group 1, while Blue is on
    // in group 2.
    DialogTest() : dlg(DlgRow, DlgCol, 16, 60, "Form  ") {
        Dialogs().Reset();
        EntryFields().Reset();
        ListFields().Reset();
        dlg.Add(FieldKind::Label, 2, 2, 10, "|Name:", 1, Key::AltN);                  // 1
        dlg.Add(FieldKind::EntryField, 2, 12, 22, "Fred", 10, Key::AltE);             // 2
        dlg.Add(FieldKind::CheckBox, 4, 2, 20, "|Active", 20, Key::AltA);             // 3
        dlg.Add(FieldKind::RadioButton, 6, 2, 12, "Red", 31, 0, 1, 0, -1, 1);         // 4
        dlg.Add(FieldKind::RadioButton, 7, 2, 12, "Green", 32, 0, 1, 0, 0, 1);        // 5
        dlg.Add(FieldKind::RadioButton, 8, 2, 12, "Blue", 41, 0, 1, 0, -1, 2);        // 6
        dlg.Add(FieldKind::PushButton, 12, 10, 10, "|OK", AcceptButtonId, Key::AltO); // 7
        dlg.Add(FieldKind::PushButton, 12, 25, 10, "Cancel", CancelButtonId);         // 8
    }

    // Draws the dialog without running it and puts the focus on field n,
    // with no entry-field key pending.
    void ShowWithFocusOn(int n) {
        // The drawing run picks a starting field itself, so the wanted focus is set after it.
        // Field values are not put back here, so they carry over when a test calls this in a loop.
        dlg.Run(DialogDrawOnly);
        dlg.header.Current = static_cast<std::uint8_t>(n);
        dlg.header.PendingField = 0;
    }

    // Screen row of the field with this id, which must exist in the form. The entry field, id 10,
    // lies at row 2, column 12 of the window, so on screen at row 5, column 17.
    int Row(int id) { return DlgRow + dlg.Field(id).Row; }
    int Col(int id) { return DlgCol + dlg.Field(id).Col; }

    test::DialogBuilder dlg;
    // Makes the button delay return at once and records it. It stays installed as long as the
    // fixture lives.
    test::ClockInstall clock;
};

// Field 1 is a label and is passed over, so the Tab is read inside entry field 2. Leaving an entry
// field ends the call, with the field's id in Result and Current still on it.
TEST_F(DialogTest, FirstCallOpensTheWindowAndStartsOnTheFirstFieldThatTakesTheFocus) {
    Press(Key::Tab);
    dlg.Run();
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(dlg.header.State, DialogRun::Running);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 10);
    EXPECT_EQ(dlg.header.Current, 2);
    // Title centred on the top line, trailing spaces dropped.
    EXPECT_EQ(screen.RawLine(DlgRow).substr(DlgCol - 1 + 28, 4), "Form");
    // The window is 60 wide and "Form" has 4 letters, so 28 columns stay free on the left. With
    // its two trailing spaces counted, the title would start one column earlier.
    EXPECT_EQ(AttrAt(DlgRow, DlgCol + 28), test::Colour::Title);
    // The window covers columns 5 to 64, so this is the first column to its right. The shadow is
    // checked one row below the top line.
    EXPECT_EQ(CharAt(DlgRow + 1, DlgCol + 60), ' ');
    EXPECT_EQ(AttrAt(DlgRow + 1, DlgCol + 60), 0x08); // shadow
}

TEST_F(DialogTest, DrawOnlyDrawsEveryFieldAndReadsNoKey) {
    dlg.Run(DialogDrawOnly);
    EXPECT_EQ(dlg.header.State, DialogRun::Running);
    EXPECT_EQ(screen.Presenter().KeyWaits(), 0);
    // RawLine is indexed from 0 and Col counts from 1, hence the -1 to reach the opening bracket.
    // The brackets take 2 of the 22 columns and leave 20 for the text.
    EXPECT_EQ(screen.RawLine(Row(10)).substr(Col(10) - 1, 22), "[Fred                ]");
    EXPECT_EQ(AttrAt(Row(10), Col(10) + 1), test::Colour::Entry);
    EXPECT_EQ(CharAt(Row(20), Col(20)), 5); // check box off
    EXPECT_EQ(AttrAt(Row(20), Col(20) + 3), Hot);
    EXPECT_EQ(CharAt(Row(31), Col(31)), 3); // radio on
    EXPECT_EQ(CharAt(Row(32), Col(32)), 1); // radio off
    // The bar in "|OK" only marks the hot letter and is not drawn. Two letters centred in 10
    // columns leave 4 on each side, so the O is at offset 4; the half block after the face is the
    // button's shadow.
    EXPECT_EQ(screen.RawLine(Row(9998)).substr(Col(9998) - 1, 11), "    OK    \xdc");
    EXPECT_EQ(AttrAt(Row(9998), Col(9998) + 4), test::Colour::ButtonHot);
    EXPECT_EQ(CharAt(Row(9998) + 1, Col(9998) + 1), 223);
    // The shadow keeps the window's background and turns the foreground black: 0x17 & 0xF0 is
    // 0x10.
    EXPECT_EQ(AttrAt(Row(9998) + 1, Col(9998) + 1), test::Colour::Window & 0xF0);
}

TEST_F(DialogTest, TabOnTheLastFieldWrapsToTheFirstAndShiftTabBack) {
    // From field 8 the first Tab wraps past label 1 to the entry field. The second Tab is read
    // there and ends the call.
    ShowWithFocusOn(8);
    Press(Key::Tab, Key::Tab);
    dlg.Run();
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 10);

    ShowWithFocusOn(2);
    Press(Key::ShiftTab);
    dlg.Run(); // leaves the entry field
    EXPECT_EQ(dlg.header.Result, 10);
    Press(Key::Enter);
    dlg.Run(); // the pending Shift-Tab wraps to Cancel, Enter presses it
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, CancelButtonId);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

// The 'y' switches on whatever field the key led to, so Result tells where the focus landed: Red
// (31) after check box 3, or the check box (20) before radio button 4.
TEST_F(DialogTest, ArrowKeysMoveLikeTabAndShiftTab) {
    struct Case {
        int start;
        int key;
        int result;
    } cases[] = {
        {3, Key::Down, 31}, {3, Key::Right, 31}, {3, Key::Tab, 31},
        {4, Key::Up, 20},   {4, Key::Left, 20},  {4, Key::ShiftTab, 20},
    };
    for (const Case& c : cases) {
        ShowWithFocusOn(c.start);
        Press(c.key, 'y');
        dlg.Run();
        EXPECT_EQ(dlg.header.Result, c.result) << c.key;
        EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    }
}

TEST_F(DialogTest, HotKeysPressAButtonToggleACheckBoxAndReturnFromALabel) {
    struct Case {
        int start, hotKey, result, checkBox;
    } cases[] = {
        {3, Key::AltO, AcceptButtonId, 0},
        {8, Key::AltA, 20, -1},
        {8, Key::AltA, 20, 0}, // toggled back
        {3, Key::AltN, 1, 0},
    };
    // The cases build on each other: the second ticks the check box and the third clears it again,
    // so their order matters.
    for (const Case& c : cases) {
        ShowWithFocusOn(c.start);
        Press(c.hotKey);
        dlg.Run();
        EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed) << c.hotKey;
        EXPECT_EQ(dlg.header.Result, c.result) << c.hotKey;
        EXPECT_EQ(dlg.Field(20).Value, c.checkBox) << c.hotKey;
        EXPECT_EQ(screen.KeysLeft(), 0u);
    }
    EXPECT_EQ(clock.clock->sleeps, std::vector<int>{ButtonPressDelay}); // the button's press
    // The next call moves on from the label to a field that takes the focus.
    Press(Key::Tab);
    // The entry field follows the label, so it is the one that reads the Tab and returns its id.
    dlg.Run();
    EXPECT_EQ(dlg.header.Result, 10);
}

// Alt-E moves the focus without ending the call. The x is then typed behind the existing text, and
// the Tab returns.
TEST_F(DialogTest, HotKeyOfAnEntryFieldOnlyFocusesIt) {
    ShowWithFocusOn(3);
    Press(Key::AltE);
    Keys("x");
    Press(Key::Tab);
    dlg.Run();
    EXPECT_EQ(dlg.header.Result, 10);
    EXPECT_EQ(TrimRight(dlg.Field(10).Text), "Fredx");
    // The edited text comes back padded with spaces, which is why the comparison above trims it.
    EXPECT_EQ(dlg.Field(10).Text.size(), 40u);
}

TEST_F(DialogTest, CallerKeysWinOverFieldHotKeys) {
    ShowWithFocusOn(8);
    // A set of exit keys is a string with one byte for each key code.
    std::string altO(1, static_cast<char>(Key::AltO));
    Press(Key::AltO);
    EXPECT_EQ(dlg.Run("x" + altO), altO);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::ExitKey);
    // Result is the field that had the focus, not the button that owns the hot key. That button
    // was not pressed either, as no delay was recorded.
    EXPECT_EQ(dlg.header.Result, CancelButtonId);
    EXPECT_TRUE(clock.clock->sleeps.empty());
}

TEST_F(DialogTest, FocusedCheckBoxTakesYBeforeTheCallersKeysWhileAButtonHandsItBack) {
    ShowWithFocusOn(3);
    Keys("y");
    // When a field takes the key, the caller's key set comes back unchanged. On an exit key, as
    // for the button below, the string holds just the key pressed.
    EXPECT_EQ(dlg.Run("YNyn"), "YNyn");
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 20);
    EXPECT_EQ(dlg.Field(20).Value, -1);
    EXPECT_EQ(CharAt(Row(20), Col(20)), 7);

    dlg.header.Current = 7;
    Keys("y");
    EXPECT_EQ(dlg.Run("YNyn"), "y");
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::ExitKey);
    EXPECT_EQ(dlg.header.Result, AcceptButtonId);
}

// Space toggles, with any value but 0 counting as on (5 becomes 0), while y and n set a fixed
// state. The call ends with Changed even when the value stays the same.
TEST_F(DialogTest, CheckBoxKeys) {
    struct Case {
        int before;
        int key;
        int after;
    } cases[] = {
        {0, ' ', -1},  {-1, ' ', 0}, {5, ' ', 0}, {0, 'Y', -1},
        {-1, 'y', -1}, {-1, 'N', 0}, {0, 'n', 0}, {0, Key::Enter, -1},
    };
    for (const Case& c : cases) {
        ShowWithFocusOn(3);
        dlg.Field(20).Value = static_cast<std::int16_t>(c.before);
        Press(c.key);
        dlg.Run();
        EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed) << c.key;
        EXPECT_EQ(dlg.Field(20).Value, c.after) << c.before << " " << c.key;
        // The value was changed after the form was drawn, so the glyph shows that the run draws
        // the box again. It is back in the normal text colour because the focus colours go when
        // the call returns.
        EXPECT_EQ(CharAt(Row(20), Col(20)), c.after == 0 ? 5 : 7);
        EXPECT_EQ(AttrAt(Row(20), Col(20)), Text);
        EXPECT_EQ(dlg.header.Current, 3);
        if (c.key == Key::Enter) {
            Press(' ');
            dlg.Run(); // the stuffed Tab moves on to Red
            EXPECT_EQ(dlg.header.Result, 31);
        }
    }
}

TEST_F(DialogTest, FocusedFieldsShowTheFocusColours) {
    ShowWithFocusOn(3);
    // A normal return would draw the field without its focus colours. Letting the script run out
    // of keys ends the call by an exception and leaves the focused look on the screen.
    EXPECT_THROW(dlg.Run(), ScriptExhausted);
    EXPECT_EQ(AttrAt(Row(20), Col(20)), Focus);
    // The hot letter loses its own colour while the field has the focus.
    EXPECT_EQ(AttrAt(Row(20), Col(20) + 3), Focus);

    ShowWithFocusOn(7);
    EXPECT_THROW(dlg.Run(), ScriptExhausted);
    // A focused button has arrow glyphs in its first and last cell, at offsets 0 and 9 of the 10
    // columns.
    EXPECT_EQ(CharAt(Row(9998), Col(9998)), 16);
    EXPECT_EQ(CharAt(Row(9998), Col(9998) + 9), 17);
}

// Green shares group 1 with Red and so clears it. Blue is on in group 2 and must stay on.
TEST_F(DialogTest, ChoosingARadioButtonClearsOnlyItsOwnGroup) {
    ShowWithFocusOn(5);
    Press(' ');
    dlg.Run();
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 32);
    EXPECT_EQ(dlg.Field(32).Value, -1);
    EXPECT_EQ(dlg.Field(31).Value, 0);
    EXPECT_EQ(dlg.Field(41).Value, -1);
    EXPECT_EQ(CharAt(Row(31), Col(31)), 1);
    EXPECT_EQ(CharAt(Row(32), Col(32)), 3);
    EXPECT_EQ(CharAt(Row(41), Col(41)), 3);
    // The check box in the same dialog is untouched; "n" does not clear a radio.
    ShowWithFocusOn(5);
    // The n does not end the call, so the y is needed to finish it. KeysLeft shows that both were
    // read.
    Keys("n");
    Press('y');
    dlg.Run();
    EXPECT_EQ(dlg.Field(32).Value, -1);
    EXPECT_EQ(dlg.Field(20).Value, 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(DialogTest, NOnARadioButtonIsSwallowedEvenWhenTheCallerWantsIt) {
    // Green is off and Red of its group on: "n" changes nothing, so Red stays
    // on, and the caller does not get the key.
    ShowWithFocusOn(5);
    // Both n and N are in the caller's key set, yet neither ends the run. Only the y, which
    // switches Green on, does.
    Keys("nNy");
    EXPECT_EQ(dlg.Run("YNyn"), "YNyn");
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 32);
    EXPECT_EQ(dlg.Field(32).Value, -1);
    EXPECT_EQ(dlg.Field(31).Value, 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);

    ShowWithFocusOn(4);
    Keys("n");
    // Red is still on after the n, so it takes the Tab to Green and a Space there to switch Red
    // off.
    Press(Key::Tab, ' ');
    dlg.Run("YNyn");
    EXPECT_EQ(dlg.header.Result, 32);
    EXPECT_EQ(dlg.Field(31).Value, 0);
    EXPECT_EQ(dlg.Field(32).Value, -1);
}

TEST_F(DialogTest, RedrawRequestShowsNewValuesAndKeepsTheFocus) {
    ShowWithFocusOn(5);
    dlg.Field(10).Text = "Barney";
    dlg.Field(20).Value = -1;
    // Redraw has the next call draw the fields from their records again. It opens no second window
    // and leaves the focus on Green, where the Space is read.
    dlg.header.State = DialogRun::Redraw;
    Press(' ');
    dlg.Run();
    EXPECT_EQ(dlg.header.Result, 32);
    EXPECT_EQ(dlg.header.State, DialogRun::Running);
    EXPECT_EQ(screen.RawLine(Row(10)).substr(Col(10), 6), "Barney");
    EXPECT_EQ(CharAt(Row(20), Col(20)), 7);
    EXPECT_EQ(WindowCount(), 1);
}

TEST_F(DialogTest, LeavingAnEntryFieldReturnsAndItsKeyActsOnTheNextCall) {
    ShowWithFocusOn(2);
    Press(Key::Tab);
    dlg.Run();
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 10);
    // The Tab is kept in the header together with the number of the field it left. This gives the
    // caller a chance to check or reformat the text before the focus moves.
    EXPECT_EQ(dlg.header.PendingField, 2);
    EXPECT_EQ(dlg.header.PendingKey, Key::Tab);
    dlg.Field(10).Text = "FRED";
    dlg.header.State = DialogRun::Redraw; // reformat and show, the key still waits
    Press(' ');
    dlg.Run();
    // The kept Tab moves from field 2 to the check box first, and only then is the Space read and
    // ticks it. Once used, the pending entry is cleared.
    EXPECT_EQ(dlg.header.Result, 20);
    EXPECT_EQ(dlg.Field(20).Value, -1);
    EXPECT_EQ(dlg.header.PendingField, 0);
    EXPECT_EQ(screen.RawLine(Row(10)).substr(Col(10), 4), "FRED");
}

TEST_F(DialogTest, APendingKeyDoesNotFollowTheFocusBackIntoTheField) {
    ShowWithFocusOn(2);
    Press(Key::Tab);
    dlg.Run();
    // The kept Tab belongs to field 2, but the focus is now on 3. Shift-Tab goes back to 2, where
    // the old Tab must not fire: it would end the call before the z is typed.
    dlg.header.Current += 1; // the caller moves the focus on itself
    Press(Key::ShiftTab);
    Keys("z");
    Press(Key::Tab);
    dlg.Run();
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 10);
    EXPECT_EQ(TrimRight(dlg.Field(10).Text), "Fredz");
}

TEST_F(DialogTest, EnterOnAButtonShowsThePressedFaceDuringTheDelay) {
    ShowWithFocusOn(7);
    int pressedLeft = 0, pressedAttr = 0, shadowCell = 0, faceShifted = 0;
    // The pressed face exists only during the delay, so the cells are read from inside the wait.
    clock.clock->onSleep = [&] {
        pressedLeft = CharAt(Row(9998), Col(9998));
        pressedAttr = AttrAt(Row(9998), Col(9998));
        shadowCell = CharAt(Row(9998) + 1, Col(9998) + 1);
        faceShifted = CharAt(Row(9998), Col(9998) + 1);
    };
    Press(Key::Enter);
    dlg.Run();
    EXPECT_EQ(dlg.header.Result, AcceptButtonId);
    EXPECT_EQ(pressedLeft, ' ');
    // The pressed button moves one column to the right. Its first cell shows the bare window, its
    // left arrow stands at offset 1, and the shadow below is gone.
    EXPECT_EQ(pressedAttr, test::Colour::Window);
    EXPECT_EQ(shadowCell, ' ');
    EXPECT_EQ(faceShifted, 16);
    EXPECT_EQ(clock.clock->sleeps, std::vector<int>{ButtonPressDelay});
    // Drawn again without the focus afterwards.
    EXPECT_EQ(CharAt(Row(9998), Col(9998)), ' ');
    EXPECT_EQ(AttrAt(Row(9998), Col(9998)), test::Colour::Button);
    EXPECT_EQ(CharAt(Row(9998) + 1, Col(9998) + 1), 223);
}

TEST_F(DialogTest, F1ShowsTheHelpTopicAndKeepsTheFocus) {
    std::vector<int> topics;
    Dialogs().HelpHook = [&](int topic) { topics.push_back(topic); };
    dlg.header.HelpTopic = 77;
    ShowWithFocusOn(8);
    // F1 calls the hook with the header's topic and does not end the run. The Enter after it still
    // presses Cancel, so the focus has not moved.
    Press(Key::F1, Key::Enter);
    dlg.Run();
    EXPECT_EQ(topics, std::vector<int>{77});
    EXPECT_EQ(dlg.header.Result, CancelButtonId);
}

TEST_F(DialogTest, OtherKeysAreIgnored) {
    ShowWithFocusOn(8);
    Press(Key::F5, 'q', Key::PgDn, Key::Enter);
    dlg.Run();
    EXPECT_EQ(dlg.header.Result, CancelButtonId);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
}

TEST_F(DialogTest, FindFieldReturnsTheFirstNumberWithTheIdOrZero) {
    dlg.Add(FieldKind::Label, 1, 1, 5, "again", 20);
    // Fields 3 and 9 both have id 20 and the lower number wins. Numbers count from 1, which leaves
    // 0 free to mean not found.
    EXPECT_EQ(FindField(dlg.fields, 20), 3);
    EXPECT_EQ(FindField(dlg.fields, 9999), 8);
    EXPECT_EQ(FindField(dlg.fields, 12345), 0);
}

TEST(NextFieldTest, WrapsAndSkipsLabelsAndStopsWhenNothingTakesTheFocus) {
    test::DialogBuilder d(1, 1, 10, 40);
    d.Add(FieldKind::Label, 1, 1, 5, "a", 1);
    d.Add(FieldKind::PushButton, 2, 1, 5, "b", 2);
    d.Add(FieldKind::GroupFrame, 3, 1, 5, "c", 3, 0, 3);
    d.Add(FieldKind::CheckBox, 4, 1, 5, "d", 4);
    struct Case {
        // Fields 1 and 3, the label and the frame, are passed over in both directions: from 4 a
        // step of -1 gives 2, and from 1 it wraps to 4. Starting from 0, a step forward finds the
        // first usable field.
        int from, step, to;
    } cases[] = {{2, 1, 4}, {4, 1, 2}, {2, -1, 4}, {4, -1, 2}, {0, 1, 2}, {1, -1, 4}};
    for (const Case& c : cases) {
        d.header.Current = static_cast<std::uint8_t>(c.from);
        NextField(d.header, d.fields, c.step);
        EXPECT_EQ(d.header.Current, c.to) << c.from << " " << c.step;
    }
    test::DialogBuilder labels(1, 1, 10, 40);
    labels.Add(FieldKind::Label, 1, 1, 5, "a", 1);
    labels.Add(FieldKind::Label, 2, 1, 5, "b", 2);
    labels.header.Current = 1;
    // With labels alone the search has to end after one round and leave Current as it was.
    NextField(labels.header, labels.fields, 1);
    EXPECT_EQ(labels.header.Current, 1);
}

TEST(DialogFocusTest, TheRunStartsOnAFieldThatTakesTheFocusEvenFromAnEmptyRecord) {
    test::HeadlessScreen screen;
    // The Enter presses a button, which waits on the clock, so this test needs the recording one.
    test::ClockInstall clock;
    test::DialogBuilder d(1, 1, 10, 40);
    d.Add(FieldKind::Empty, 1, 1, 5, "", 0);
    d.Add(FieldKind::PushButton, 3, 2, 8, "OK", AcceptButtonId);
    screen.Press(Key::Enter);
    d.Run();
    EXPECT_EQ(d.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(d.header.Result, AcceptButtonId);
    EXPECT_EQ(d.header.Current, 2);
}

TEST(DialogFocusTest, AFieldThatCannotTakeTheFocusWaitsForANavigationKey) {
    test::HeadlessScreen screen;
    test::DialogBuilder d(1, 1, 10, 40);
    d.Add(FieldKind::Label, 1, 1, 5, "a", 1);
    d.Add(FieldKind::Label, 2, 1, 5, "b", 2);
    // F5 has no effect here. With labels alone, it is the caller's Esc that ends the run.
    screen.Press(Key::F5, Key::Esc);
    EXPECT_EQ(d.Run("\x1b"), "\x1b");
    EXPECT_EQ(d.header.ExitCode, DialogExit::ExitKey);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

// A form whose middle field is drawn and run by the caller. RunDialog returns at that field, once
// while drawing and again when it gets the focus, and has to be called again to go on.
class CustomAreaTest : public test::HeadlessScreenTest {
protected:
    CustomAreaTest() : dlg(2, 2, 12, 50) {
        Dialogs().Reset();
        dlg.Add(FieldKind::PushButton, 2, 2, 8, "One", 1);
        dlg.Add(FieldKind::CustomArea, 4, 2, 30, "", 50, 0, 4);
        dlg.Add(FieldKind::PushButton, 9, 2, 8, "Two", 2);
    }
    test::DialogBuilder dlg;
    test::ClockInstall clock;
};

TEST_F(CustomAreaTest, DrawingStopsAtTheAreaAndGoesOnAfterIt) {
    dlg.Run();
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::DrawCustom);
    EXPECT_EQ(dlg.header.Result, 50);
    EXPECT_EQ(dlg.header.State, DialogRun::Drawing);
    EXPECT_EQ(screen.RawLine(11).find("Two"), std::string::npos);
    Press(Key::Enter);
    // This call draws the rest and goes straight on to the keys, where the Enter presses One, the
    // first field that takes the focus.
    dlg.Run();
    EXPECT_NE(screen.RawLine(11).find("Two"), std::string::npos);
    EXPECT_EQ(dlg.header.Result, 1);
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
}

TEST(CustomAreaDrawing, EntryFieldsAndListBoxesAfterAnAreaDoNotStopTheDrawingAgain) {
    test::HeadlessScreen screen;
    test::DialogBuilder d(2, 2, 16, 50);
    d.Add(FieldKind::CustomArea, 2, 2, 30, "", 50, 0, 2);
    d.Add(FieldKind::EntryField, 5, 2, 12, "Fred", 10);
    d.Add(FieldKind::ListBox, 7, 2, 20, "**NONE**", 20, 0, 4);
    d.Add(FieldKind::PushButton, 12, 2, 8, "OK", AcceptButtonId);
    std::vector<std::string> items = {"One", "Two"};
    d.Run(DialogDrawOnly, items);
    EXPECT_EQ(d.header.ExitCode, DialogExit::DrawCustom);
    EXPECT_EQ(d.header.Result, 50);
    // The second call must draw all the remaining fields in one go and reach Running.
    d.Run(DialogDrawOnly, items);
    EXPECT_EQ(d.header.State, DialogRun::Running);
    EXPECT_EQ(d.header.ExitCode, 0);
    EXPECT_EQ(screen.TextAt(7, 4, 12), "[Fred      ]");
    // The list box starts at row 9, column 4 of the screen. Its first item is one row and two
    // columns further in, at 10 and 6.
    EXPECT_EQ(screen.TextAt(10, 6, 3), "One");
    EXPECT_EQ(screen.TextAt(14, 4, 8), "   OK   ");
}

// 255 fields, the most a dialog header can count: the drawing ends after the
// last one (a button, or a custom area the owner draws) and the run starts.
TEST(DialogDrawing, AllOf255FieldsAreDrawnAndTheRunStarts) {
    for (int lastKind : {int{FieldKind::PushButton}, int{FieldKind::CustomArea}}) {
        SCOPED_TRACE(lastKind);
        test::HeadlessScreen screen;
        Dialogs().Reset();
        test::DialogBuilder d(2, 2, 16, 50);
        // Adds 254 labels, so the field after them is number 255. FieldCount has eight bits, and
        // one more field would turn it into 0.
        for (int i = 1; i < 255; ++i)
            d.Add(FieldKind::Label, 1, 1, 0, "", i);
        d.Add(lastKind, 10, 20, 8, "Last", 9000);
        ASSERT_EQ(d.header.FieldCount, 255);
        d.Run(DialogDrawOnly);
        if (lastKind == FieldKind::CustomArea) {
            EXPECT_EQ(d.header.ExitCode, DialogExit::DrawCustom);
            EXPECT_EQ(d.header.Result, 9000);
            // The first call stopped for the owner to draw the area. It takes this second one to
            // get past the last field to Running.
            d.Run(DialogDrawOnly);
        } else {
            EXPECT_EQ(screen.TextAt(12, 22, 8), "  Last  ");
        }
        EXPECT_EQ(d.header.State, DialogRun::Running);
        // The 254 labels cannot take the focus, so the start goes past them to the last field.
        // Result already names it, though no key was read.
        EXPECT_EQ(d.header.Current, 255);
        EXPECT_EQ(d.header.Result, 9000);
    }
}

TEST_F(CustomAreaTest, FocusIsHandedToTheOwnerAndTheLeavingKeyComesBack) {
    dlg.Run();
    // The rest of the form is drawn first and the focus starts on One, so the Tab moves it to the
    // area and the call returns to the owner.
    Press(Key::Tab);
    dlg.Run("\x1b");
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::RunCustom);
    EXPECT_EQ(dlg.header.Result, 50);
    // Lists the keys on which the owner should leave the area, the caller's Esc and F1 among them.
    // It is copied because the next run empties it.
    const std::string nav = Dialogs().CustomFieldKey;
    EXPECT_NE(nav.find('\x1b'), std::string::npos);
    EXPECT_NE(nav.find(static_cast<char>(Key::F1)), std::string::npos);

    struct Case {
        std::string handBack;
        int exitCode;
        int result;
    } cases[] = {
        {"\t", DialogExit::Changed, 2},    // Tab: on to Two, Enter presses it
        {"", DialogExit::Changed, 2},      // left as it was: on to the next field
        {"\x1b", DialogExit::ExitKey, 50}, // a caller's key
    };
    for (const Case& c : cases) {
        dlg.header.Current = 2;
        // The owner reports the key that left the area in the same string. The empty case puts the
        // full list back, as if the owner had not touched it.
        Dialogs().CustomFieldKey = c.handBack.empty() ? nav : c.handBack;
        // The Enter presses Two once the focus has moved on. Esc handed back ends the call without
        // reading a key.
        if (c.exitCode == DialogExit::Changed) Press(Key::Enter);
        std::string keys = dlg.Run("\x1b");
        EXPECT_EQ(dlg.header.ExitCode, c.exitCode);
        EXPECT_EQ(dlg.header.Result, c.result);
        EXPECT_EQ(Dialogs().CustomFieldKey, "");
        EXPECT_EQ(keys, "\x1b") << c.handBack;
    }
}

TEST(DialogDrawing, LabelsAlignAndTakeAColourOverride) {
    test::HeadlessScreen screen;
    test::DialogBuilder d(1, 1, 10, 40);
    // The argument after the height is the alignment: 0 left, 1 centred, 2 right. "Mid" leaves 5
    // of 8 columns free, 2 before it and 3 after it.
    d.Add(FieldKind::Label, 1, 2, 8, "|Left", 1, 0, 1, 0);
    d.Add(FieldKind::Label, 2, 2, 8, "Mid", 2, 0, 1, 1);
    d.Add(FieldKind::Label, 3, 2, 8, "Right", 3, 0, 1, 2);
    d.Add(FieldKind::Label, 4, 2, 8, "Red|X", 4, 0, 1, 0, 0x4C);
    d.Add(FieldKind::GroupFrame, 5, 1, 20, "Group", 5, 0, 4);
    d.Run(DialogDrawOnly);
    EXPECT_EQ(screen.RawLine(2).substr(2, 8), "Left    ");
    EXPECT_EQ(screen.AttrAt(2, 3), Hot);
    EXPECT_EQ(screen.AttrAt(2, 4), Text);
    EXPECT_EQ(screen.RawLine(3).substr(2, 8), "  Mid   ");
    EXPECT_EQ(screen.RawLine(4).substr(2, 8), "   Right");
    EXPECT_EQ(screen.RawLine(5).substr(2, 5), "RedX ");
    EXPECT_EQ(screen.AttrAt(5, 3), 0x4C);
    // The X is the hot letter, but the colour given as the field's value replaces the hot colour
    // too.
    EXPECT_EQ(screen.AttrAt(5, 6), 0x4C);
    EXPECT_EQ(screen.CharAt(6, 2), 218);
    EXPECT_EQ(screen.RawLine(6).substr(2, 5), "Group");
    // The frame starts at row 6, column 2. With height 4 and width 20 its lower right corner is at
    // row 9, column 21.
    EXPECT_EQ(screen.CharAt(9, 21), 217);
}

TEST(LoadDialogTest, ReadsTheRecordsAndAMissingEntryIsFatal) {
    test::HeadlessScreen screen;
    test::DialogBuilder d(4, 6, 10, 40, "Loaded");
    d.Add(FieldKind::EntryField, 2, 3, 12, "abc", 10, 0, 1, 3);
    d.Add(FieldKind::PushButton, 5, 3, 8, "OK", 9998);
    d.header.HelpTopic = 12;
    // The entry is the header record followed directly by the field records in order.
    std::string data = EncodeDialogHeader(d.header);
    for (const DialogField& f : d.fields)
        data += EncodeDialogField(f);
    auto dir = test::FreshTempDir("oak-dialogs-test");
    ASSERT_TRUE(OpenResourceFile(test::WriteResourceFile(dir / "dlg.RES", "FORM.DLG", data)));

    DialogHeader header;
    // A leftover state must not survive loading: LoadDialog sets it to 0, so that the dialog
    // counts as not yet drawn.
    header.State = 3;
    std::vector<DialogField> fields;
    // The entry was stored as FORM.DLG, so names are found whatever their case.
    LoadDialog("Form.DLG", header, fields);
    EXPECT_EQ(header.State, 0);
    EXPECT_EQ(header.Row, 4);
    EXPECT_EQ(header.HelpTopic, 12);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].Mode, 3);
    EXPECT_EQ(fields[1].Id, 9998);

    Fatal().Reset();
    // The fatal block waits for a key before it ends, and this Enter answers it.
    screen.Press(Key::Enter);
    EXPECT_ANY_THROW(LoadDialog("Other.DLG", header, fields));
    EXPECT_EQ(Fatal().FatalMessage, "Missing Dialog Resource!");
    // The open resource file is dropped before its folder is deleted.
    Resources().Reset();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace oak
