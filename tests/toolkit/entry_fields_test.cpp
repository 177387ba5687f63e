#include "toolkit/entry_fields.h"

#include <gtest/gtest.h>

#include "support/headless_screen.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/dialogs.h"
#include "toolkit/field_text.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using fieldtext::TrimRight;

constexpr int EditRow = 5, EditCol = 10, EditAttr = 0x2F;

class EditorTest : public test::HeadlessScreenTest {
protected:
    void SetUp() override {
        EntryFields().Reset();
        screen.Presenter().KeepScreensAtKeyWaits();
    }

    // Feeds keys, then Enter, to the editor; returns the edited text.
    std::string Edit(int mode, std::string text, int maxLen, const std::vector<int>& keys) {
        for (int k : keys)
            Press(k);
        Press(Key::Enter);
        // Goes in as the set of keys that end the edit and comes back as the one that was pressed.
        // Tab is allowed too, yet Enter must be the key returned.
        std::string ends = "\r\t";
        EditLine(text, ends, EditRow, EditCol, maxLen, EditAttr, mode);
        EXPECT_EQ(ends, "\r");
        return text;
    }

    // No width is passed: it follows from the length of value, and the point splits it into
    // integer part and fraction. " 12.50" gives three integer places and two decimals.
    std::string Decimal(std::string value, const std::vector<int>& keys) {
        for (int k : keys)
            Press(k);
        Press(Key::Enter);
        std::string ends = "\r";
        EditDecimal(value, ends, EditRow, EditCol, EditAttr);
        EXPECT_EQ(ends, "\r");
        return value;
    }

    // What the editor showed at each key wait.
    std::vector<std::string> Shown(int width) const {
        std::vector<std::string> out;
        // A captured screen is one string of 80-column rows, each with a line break, hence the
        // stride of 81. Row 5, column 10 starts at 4 * 81 + 9 = 333. The offset counts bytes, so
        // it holds only while the text before it is ASCII.
        for (const std::string& s : screen.Presenter().ScreensAtKeyWaits())
            out.push_back(s.substr((EditRow - 1) * 81 + EditCol - 1, width));
        return out;
    }
};

std::vector<int> Typed(const std::string& s) {
    // The braces reach the iterator-range constructor, since string iterators do not convert to
    // int. Keep s to ASCII: where char is signed, higher codes would become negative keys.
    return {s.begin(), s.end()};
}

// A call starts in overwrite, whatever the one before ended in. With Home, Ins, x, Ins, y the x is
// inserted into "abc" to give "xabc", then y overwrites the a to give "xybc".
TEST_F(EditorTest, TextEditing) {
    struct Case {
        // 0 edits plain text; 1 turns typed letters into capitals but leaves those already there;
        // 2 accepts digits only and starts on the first position. Mode 3, the whole number, has
        // its own tests below.
        int mode;
        std::string text;
        int maxLen;
        std::vector<int> keys;
        // Padded with blanks to maxLen. In a full field End stops on the last character, not after
        // it, so Backspace in "1234" removes the 3 and gives "124 ".
        std::string expected;
    } cases[] = {
        {0, "abc", 6, Typed("d"), "abcd  "},
        {0, "abc", 6, {Key::Home, 'x'}, "xbc   "},
        {0, "abc", 6, {Key::Home, Key::Ins, 'x'}, "xabc  "},
        {0, "abc", 6, {Key::Home, Key::Ins, 'x', Key::Ins, 'y'}, "xybc  "},
        {0, "abc", 6, {Key::Backspace}, "ab    "},
        {0, "abc", 6, {Key::Home, Key::Backspace}, "abc   "},
        {0, "abc", 6, {Key::Home, Key::Del}, "bc    "},
        {0, "abc", 6, {Key::Left, Key::Left, Key::CtrlEnd}, "a     "},
        {0, "abc", 6, {Key::CtrlHome, 'z'}, "z     "},
        {0, "abc", 6, {Key::Home, Key::End, 'd'}, "abcd  "},
        {0, "abc", 6, {Key::Home, Key::Right, Key::Right, Key::Right, Key::Right, 'q'}, "abc q "},
        {0, "abc", 3, Typed("xy"), "aby"},                // cursor stays on the last position
        {0, "abc", 3, {Key::Home, Key::Ins, 'x'}, "xab"}, // insert pushes the last off
        {0, "abcdefgh", 4, {}, "abcd"},                   // cut to the field
        {0, "ab", 6, {Key::Home, Key::Left, Key::Left, 'x'}, "xb    "},
        {0, "ab", 6, {Key::F5, 200, 'c'}, "abc   "},
        {1, "ab", 6, Typed("cD1"), "abCD1 "},
        {1, "ab cd", 8, {Key::CtrlHome, 'q'}, "Q       "},
        {1, "abcdef", 6, {Key::Home, Key::Right, Key::CtrlEnd}, "a     "},
        {2, "12", 4, Typed("9"), "92  "}, // digits start on the first position
        {2, "12", 4, Typed("a5"), "52  "},
        {2, "1234", 4, {Key::End, Key::Backspace}, "124 "},
        {4, "ab", 4, Typed("c"), "abc "}, // unknown modes edit as text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Edit(c.mode, c.text, c.maxLen, c.keys), c.expected)
            << "mode " << c.mode << " text '" << c.text << "'";
    }
}

// Four digits and Enter make five key waits, and each screen shows the value before that key is
// read. An empty value starts as 0; digits enter at the right, so in three places the 4 pushes the
// 1 out.
TEST_F(EditorTest, WholeNumberShows1Then12Then123Then234) {
    EXPECT_EQ(Edit(3, "", 3, Typed("1234")), "234");
    EXPECT_EQ(Shown(3), (std::vector<std::string>{"  0", "  1", " 12", "123", "234"}));
}

// Too long a value loses different ends: "12345" handed in is cut to its first three characters,
// while a typed digit pushes out the leftmost one.
TEST_F(EditorTest, WholeNumberEditing) {
    struct Case {
        std::string text;
        std::vector<int> keys;
        bool keep;
        std::string expected;
    } cases[] = {
        {" 45", Typed("7"), false, "  7"},  // the first digit replaces the value
        {" 45", Typed("7"), true, "457"},   // not after a sign change
        {" 45", Typed("a7"), false, "457"}, // any key first ends the replacing
        {" 45", {Key::Backspace}, false, "  4"},
        {"123", {Key::Backspace, Key::Backspace}, false, "  1"},
        {" 45", {Key::Del}, false, "  4"},
        {" 45", {Key::CtrlHome}, false, "  0"},
        {" 45", {Key::CtrlEnd}, false, " 45"},
        {"007", {}, false, "  7"},
        {" -5", Typed("3"), true, "-53"},
        {"-12", Typed("3"), true, "123"}, // the leftmost character falls off
        {"12345", {}, false, "123"},
    };
    for (const Case& c : cases) {
        // Must be set for each case, because an edit clears the flag even when no digit was typed.
        EntryFields().KeepWholeNumber = c.keep;
        EXPECT_EQ(Edit(3, c.text, 3, c.keys), c.expected) << "'" << c.text << "'";
        EXPECT_FALSE(EntryFields().KeepWholeNumber);
    }
}

TEST_F(EditorTest, CursorShowsTheInsertModeAndHidesWhileAWholeNumberWouldBeReplaced) {
    auto cursorAfter = [&](int mode, const std::string& start, const std::vector<int>& keys) {
        for (int k : keys)
            Press(k);
        std::string text = start, ends = "\r";
        // No ending key is queued, so the edit throws at the wait after the last key. The last
        // frame then still has the cursor as shown for that wait; a normal return would hide it.
        EXPECT_THROW(EditLine(text, ends, EditRow, EditCol, 6, EditAttr, mode), ScriptExhausted);
        const auto& frame = screen.Presenter().LastFrame();
        return std::make_tuple(frame.cursor, frame.cursorRow, frame.cursorCol);
    };
    // Column 13 is 10 + 3, just after "abc".
    EXPECT_EQ(cursorAfter(0, "abc", {}), std::make_tuple(CursorLook::Overwrite, EditRow, 13));
    EXPECT_EQ(cursorAfter(0, "abc", {Key::Ins}), std::make_tuple(CursorLook::Insert, EditRow, 13));
    EXPECT_EQ(std::get<0>(cursorAfter(3, "12", {})), CursorLook::Hidden);
    // A whole number keeps its cursor on the last place, 10 + 6 - 1 = 15. Ins counts as a first
    // key and ends the replacing, so the cursor shows.
    EXPECT_EQ(cursorAfter(3, "12", {Key::Ins}), std::make_tuple(CursorLook::Insert, EditRow, 15));
    EXPECT_EQ(cursorAfter(2, "12", {}), std::make_tuple(CursorLook::Overwrite, EditRow, 10));
}

TEST_F(EditorTest, TheEndingKeyIsReturnedAndLeavesTheTextAsShown) {
    Keys("x");
    Press(Key::Tab);
    std::string text = "ab", ends = "\r\t";
    EditLine(text, ends, EditRow, EditCol, 5, EditAttr, 0);
    EXPECT_EQ(ends, "\t");
    EXPECT_EQ(text, "abx  ");
    EXPECT_EQ(screen.RawLine(EditRow).substr(EditCol - 1, 5), "abx  ");
    EXPECT_EQ(AttrAt(EditRow, EditCol), EditAttr);
    // The cursor is read from the last presented frame, so a new one is needed after the edit has
    // ended.
    RefreshScreen();
    EXPECT_EQ(screen.Presenter().LastFrame().cursor, CursorLook::Hidden);
}

// "-" toggles the sign of the integer part and "." moves to the fraction, where digits overwrite
// from the left. In "123.50" with "-4" the sign finds no free place and a tone sounds, but the
// digits are kept: 4 shifts in, 1 drops out, giving "234.50".
TEST_F(EditorTest, DecimalSignPointAndFraction) {
    struct Case {
        std::string value;
        std::vector<int> keys;
        std::string expected;
        int tones;
    } cases[] = {
        {" 12.50", Typed("-"), "-12.50", 0},
        {" 12.50", Typed("--"), " 12.50", 0},
        {"123.50", Typed("-"), "123.50", 1},  // no room: a low tone
        {"123.50", Typed("-4"), "234.50", 1}, // the refused sign still keeps the digits
        {" 12.50", Typed(".7"), " 12.70", 0},
        {" 12.50", Typed(". 9"), "  9.50", 0},  // a space goes back to the integer part
        {" 12.5 ", {}, " 12.50", 0},            // blanks in the fraction become zeros
        {" 12.50", Typed("7"), "  7.50", 0},    // the first digit replaces
        {"  12.50", Typed("-7"), "-127.50", 0}, // not after a sign change
        {"   .00", Typed("-5"), " -5.00", 0},
        {"   .00", Typed("-"), " -0.00", 0},
        {"  12.50", Typed(".-3"), "-123.50", 0}, // the sign goes back to the integer part
        {" 12.50", Typed("-3"), "123.50", 0},    // a full integer part loses the sign
        {"  12", Typed(". 5"), " 125", 0},       // without a fraction "." and space are no keys
        {"123.50", Typed(".-7"), "123.70", 1},   // a refused sign leaves the fraction in edit
        {"123.50", Typed(".- 4"), "  4.50", 1},  // and keeps nothing for the integer part
    };
    for (const Case& c : cases) {
        // Tones add up across the cases, so only the difference belongs to this one.
        std::size_t tonesBefore = screen.Presenter().Tones().size();
        EXPECT_EQ(Decimal(c.value, c.keys), c.expected) << "'" << c.value << "'";
        EXPECT_EQ(screen.Presenter().Tones().size() - tonesBefore,
                  static_cast<std::size_t>(c.tones))
            << c.value;
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EntryFields().Reset();
    }
}

// If the flag outlived the decimal edit, the 7 typed into " 45" would be appended and give "457".
TEST_F(EditorTest, TheKeepFlagIsUsedUpByTheNextWholeNumberEdit) {
    EXPECT_EQ(Decimal("  12.50", Typed("-")), " -12.50");
    EXPECT_FALSE(EntryFields().KeepWholeNumber);
    EXPECT_EQ(Edit(3, " 45", 3, Typed("7")), "  7");
}

class EntryFieldTest : public test::HeadlessScreenTest {
protected:
    // Field positions are relative to the dialog at row 2, column 3, so the field at 2, 4 appears
    // on screen row 4, column 7. The brackets take two of its 12 columns, leaving 10 for text. 10,
    // 20 and 30 are the IDs that Result reports.
    EntryFieldTest() : dlg(2, 3, 10, 50) {
        Dialogs().Reset();
        EntryFields().Reset();
        dlg.Add(FieldKind::EntryField, 2, 4, 12, "Fred", 10);
        dlg.Add(FieldKind::EntryField, 4, 4, 9, "  12.50", 20, 0, 1, EntryMode::Decimal);
        dlg.Add(FieldKind::EntryField, 6, 4, 6, "  7", 30, 0, 1, EntryMode::WholeNumber);
        dlg.Add(FieldKind::PushButton, 8, 4, 8, "OK", 9998);
    }
    test::DialogBuilder dlg;
    test::ClockInstall clock;
};

TEST_F(EntryFieldTest, LeftAndRightMoveTheCursorInsteadOfLeavingTheField) {
    // The cursor starts after "Fred". Two steps left put it on the e, which x replaces; one step
    // right passes the d, and y is added.
    Press(Key::Left, Key::Left, 'x', Key::Right, 'y', Key::Tab);
    dlg.Run();
    EXPECT_EQ(dlg.header.ExitCode, DialogExit::Changed);
    EXPECT_EQ(dlg.header.Result, 10);
    EXPECT_EQ(TrimRight(dlg.Field(10).Text), "Frxdy");
    // The stored text is padded well beyond the 10 columns on screen, which is why comparisons
    // trim it.
    EXPECT_EQ(dlg.Field(10).Text.size(), 40u);
    EXPECT_EQ(screen.RawLine(4).substr(6, 12), "[Frxdy     ]");
    EXPECT_EQ(AttrAt(4, 8), test::Colour::Entry);
    EXPECT_EQ(AttrAt(4, 7), test::Colour::Text);
}

TEST_F(EntryFieldTest, DecimalAndWholeNumberFieldsEditTheirText) {
    dlg.header.Current = 2;
    dlg.Run(DialogDrawOnly);
    // Set again so that the editing run starts on the decimal field whatever the drawing run
    // leaves here.
    dlg.header.Current = 2;
    // "-" gives " -12.50", "." moves to the fraction and 3 overwrites its first digit.
    Keys("-.3");
    Press(Key::Tab);
    dlg.Run();
    EXPECT_EQ(dlg.header.Result, 20);
    EXPECT_EQ(TrimRight(dlg.Field(20).Text), " -12.30");

    // The 4 replaces the old 7 and the 5 is appended, right-aligned in the four places between the
    // brackets.
    Keys("45");
    Press(Key::Enter);
    dlg.Run(); // the pending Tab moves on; the whole number field edits
    EXPECT_EQ(dlg.header.Result, 30);
    EXPECT_EQ(TrimRight(dlg.Field(30).Text), "  45");
    EXPECT_EQ(dlg.header.PendingKey, Key::Enter);
}

TEST_F(EntryFieldTest, FocusColourWhileEditing) {
    // With no keys queued the run stops at its first wait, while the field still has the focus.
    EXPECT_THROW(dlg.Run(), ScriptExhausted);
    EXPECT_EQ(AttrAt(4, 8), test::Colour::Focus);
    EXPECT_EQ(screen.RawLine(4).substr(7, 4), "Fred");
}

} // namespace
} // namespace oak
