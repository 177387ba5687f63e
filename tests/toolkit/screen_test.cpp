/*
 * Checks the text screen in two halves: what the drawing routines leave in the cells, and what a
 * refresh passes on to the presenter. Drawing changes characters and attributes in memory, with
 * rows and columns counted from 1. RefreshScreen then sends the cells that differ from those
 * already shown, along with the cursor and the redefined glyphs. In the fixture tests, Screen() is
 * the state the toolkit draws into, while the member screen gives access to the presenter that
 * records the output.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/headless_presenter.h"
#include "support/headless_screen.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using test::HeadlessScreenTest;

TEST(CenterText, CutsTrimsAndCentres) {
    struct Case {
        std::string text;
        int width;
        std::string expected;
    };
    // After trimming, the spare width is halved and an odd blank goes to the right: "  ab  " in 7
    // leaves 5 spare, 2 before and 3 after.
    const Case cases[] = {
        {"  ab  ", 7, "  ab   "},
        {"abcdefghij", 4, "abcd"},
        {"  abcdef", 5, " abc "}, // cut to "  abc" first, then trimmed
        {"abc", 3, "abc"},
        {"", 4, "    "},
        {"   ", 3, "   "},
        {"a", 4, " a  "},
        {"x", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CenterText(c.text, c.width), c.expected) << "'" << c.text << "' in " << c.width;
}

TEST_F(HeadlessScreenTest, PrintHotTextDrawsTheCharacterAfterTheBarInTheHotAttribute) {
    struct Case {
        std::string text;
        std::string shown;
        // Counted from 1 within the shown text, so without the bar.
        int hotColumn; // 0: none
    };
    const Case cases[] = {
        {"E|xit", "Exit", 2},
        {"|Open", "Open", 1},
        {"Save", "Save", 0},
        {"Abo|ut|x", "About|x", 4}, // only the first bar counts
    };
    for (const auto& c : cases) {
        // Dots in attribute 0x07 make an overrun visible: the cell right after the text must keep
        // both.
        FillRect(3, 1, 1, 80, '.', 0x07);
        PrintHotText(3, 10, c.text, 0x70, 0x74);
        EXPECT_EQ(ScreenLine(3).substr(9, c.shown.size() + 1), c.shown + ".") << c.text;
        for (int i = 0; i < static_cast<int>(c.shown.size()); ++i) {
            int expected = (i + 1 == c.hotColumn) ? 0x74 : 0x70;
            EXPECT_EQ(AttrAt(3, 10 + i), expected) << c.text << " column " << i;
        }
        EXPECT_EQ(AttrAt(3, 10 + static_cast<int>(c.shown.size())), 0x07) << c.text;
    }
}

TEST_F(HeadlessScreenTest, PrintHotTextWithATrailingBarShowsTheTextBeforeIt) {
    FillRect(3, 1, 1, 80, '.', 0x07);
    // There is no character after the bar to highlight, so nothing more is drawn and the dot in
    // column 3 survives.
    PrintHotText(3, 1, "Go|", 0x70, 0x74);
    EXPECT_EQ(ScreenLine(3).substr(0, 3), "Go.");
}

TEST_F(HeadlessScreenTest, PrintSegmentsAlternatesAttributesAndHidesTheBars) {
    // The text starts in the first attribute, and each bar switches to the other one.
    PrintSegments(5, 3, "F1|Help|F10|Menu", 0x74, 0x70);
    EXPECT_EQ(ScreenLine(5).substr(2, 12), "F1HelpF10Men");
    // Two cells for F1, four for Help, three for F10 and the first of Menu.
    const int expected[] = {0x74, 0x74, 0x70, 0x70, 0x70, 0x70, 0x74, 0x74, 0x74, 0x70};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(AttrAt(5, 3 + i), expected[i]) << i;
}

TEST_F(HeadlessScreenTest, PrintAtUsesTheCurrentAttributeAndStopsAtTheScreenEdge) {
    SetTextAttr(0x1E);
    // Columns 78 to 80 take "abc"; the rest is dropped and does not wrap.
    PrintAt(25, 78, "abcdef");
    EXPECT_EQ(ScreenLine(25).substr(77), "abc");
    EXPECT_EQ(AttrAt(25, 80), 0x1E);
    EXPECT_EQ(AttrAt(25, 77), 0x07);
    PrintAt(26, 1, "off the screen");
    // Characters left of the screen are skipped but still use up their columns: w, x and y fall on
    // -2, -1 and 0, so z lands on column 1.
    PrintAt(1, -2, "wxyz");
    EXPECT_EQ(CharAt(1, 1), 'z');
}

TEST_F(HeadlessScreenTest, VideoMemoryHoldsCharacterThenAttributeRowByRow) {
    FillRect(2, 3, 1, 1, 'Q', 0x5A);
    const std::uint8_t* video = VideoMemory();
    // A row is 80 cells of 2 bytes. Row 2, column 3 is therefore at 160 + 4 = 164, with its
    // attribute at 165.
    EXPECT_EQ(video[(2 - 1) * 160 + (3 - 1) * 2], 'Q');
    EXPECT_EQ(video[(2 - 1) * 160 + (3 - 1) * 2 + 1], 0x5A);
}

TEST_F(HeadlessScreenTest, DrawBoxUsesTheEightCharactersOfEachStyle) {
    // Clockwise from the top left corner: corner, top, corner, right side, corner, bottom, corner,
    // left side. Styles 4 and 5 use codes from 209 to 216, which LoadToolkitGlyphs redefines.
    const std::string expected[] = {
        std::string(8, ' '),
        "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3",
        "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA",
        "\xDB\xDF\xDB\xDB\xDB\xDC\xDB\xDB",
        "\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8",
        "\xDB\xDB\xDB\xD4\xD5\xD6\xD7\xD8",
    };
    for (int style = 0; style <= 5; ++style) {
        // Refilled for each style, or the box of the previous pass could hide a missing character.
        FillRect(1, 1, 25, 80, '.', 0x07);
        // Height 4 and width 5 cover rows 2 to 5 and columns 3 to 7; the last two checks of the
        // loop look just outside.
        DrawBox(2, 3, 4, 5, style, 0x1F, false);
        const std::string& s = expected[style];
        // The cast makes codes above 127 compare equal to the string's characters, whether char is
        // signed or not.
        auto at = [](int r, int c) { return static_cast<char>(CellChar(r, c)); };
        EXPECT_EQ(at(2, 3), s[0]) << style;
        EXPECT_EQ(at(2, 4), s[1]) << style;
        EXPECT_EQ(at(2, 6), s[1]) << style;
        EXPECT_EQ(at(2, 7), s[2]) << style;
        EXPECT_EQ(at(3, 7), s[3]) << style;
        EXPECT_EQ(at(4, 7), s[3]) << style;
        EXPECT_EQ(at(5, 7), s[4]) << style;
        EXPECT_EQ(at(5, 5), s[5]) << style;
        EXPECT_EQ(at(5, 3), s[6]) << style;
        EXPECT_EQ(at(3, 3), s[7]) << style;
        EXPECT_EQ(at(3, 4), '.') << "no fill, style " << style;
        EXPECT_EQ(CellAttr(3, 4), 0x07);
        EXPECT_EQ(CellAttr(5, 7), 0x1F);
        EXPECT_EQ(at(6, 3), '.');
        EXPECT_EQ(at(2, 8), '.');
    }
}

TEST_F(HeadlessScreenTest, DrawBoxWithFillBlanksTheInside) {
    FillRect(1, 1, 25, 80, '.', 0x07);
    DrawBox(10, 10, 3, 4, 1, 0x4F, true);
    EXPECT_EQ(CharAt(11, 11), ' ');
    EXPECT_EQ(AttrAt(11, 12), 0x4F);
    // The 4 counts screen cells; the returned UTF-8 text is longer in bytes.
    EXPECT_EQ(TextAt(10, 10, 4), "┌──┐");
    EXPECT_EQ(TextAt(11, 10, 4), "│  │");
    EXPECT_EQ(TextAt(12, 10, 4), "└──┘");
}

TEST_F(HeadlessScreenTest, ToolkitGlyphsAreDefinedWithTheRightEdgeOfTheCellWidth) {
    struct Case {
        int dots;
        std::uint8_t r;
    };
    // r is the byte for a row of the right edge: the two rightmost dots in an 8-dot cell, one in a
    // 9-dot cell.
    for (auto [dots, r] : {Case{8, 0x03}, Case{9, 0x01}}) {
        // Clears the flags of the first pass, which would otherwise satisfy the checks of the
        // second.
        Screen().Reset();
        // The width has to be set before the glyphs are loaded, since their bytes depend on it.
        SetCharWidth(dots, 0);
        LoadToolkitGlyphs();
        // Hides the fixture's member of the same name inside this loop.
        const auto& screen = Screen();
        for (int code :
             {209, 210, 211, 212, 213, 214, 215, 216, 251, 1, 2, 3, 4, 5, 6, 7, 8, 28, 29})
            EXPECT_TRUE(screen.redefined[code]) << code;
        EXPECT_FALSE(screen.redefined[225]);
        EXPECT_FALSE(screen.redefined['A']);
        // 212 is the right side, with r in its top and bottom rows; 211 and 213 are the corners
        // that join it with a full row. The left side, 216, does not depend on r.
        EXPECT_EQ(screen.glyphs[212][0], r);
        EXPECT_EQ(screen.glyphs[212][15], r);
        EXPECT_EQ(screen.glyphs[211][0], 0xFF);
        EXPECT_EQ(screen.glyphs[211][2], r);
        EXPECT_EQ(screen.glyphs[213][13], r);
        EXPECT_EQ(screen.glyphs[213][14], 0xFF);
        EXPECT_EQ(screen.glyphs[216][7], 0xC0);
        // The check box halves keep their own bytes, whatever R is.
        EXPECT_EQ(screen.glyphs[6][13], 0xFE);
        EXPECT_EQ(screen.glyphs[6][3], 0x06);
        EXPECT_EQ(screen.glyphs[5][2], 0x7F);
        EXPECT_EQ(screen.glyphs[5][14], 0x3F);
        EXPECT_EQ(screen.glyphs[8][4], 0x36);
    }
}

TEST_F(HeadlessScreenTest, SetCharWidthIgnoresOtherWidths) {
    SetCharWidth(8, 0);
    // Width 7 must leave the 8-dot mode on; the call with 9 then shows that a valid width still
    // switches it off.
    SetCharWidth(7, 1);
    EXPECT_TRUE(Screen().EightDotMode);
    SetCharWidth(9, 1);
    EXPECT_FALSE(Screen().EightDotMode);
}

TEST_F(HeadlessScreenTest, DefineGlyphKeepsTheBitmapAndReachesThePresenter) {
    DefineGlyph(225, CircledCGlyph());
    EXPECT_TRUE(Screen().redefined[225]);
    EXPECT_EQ(Screen().glyphs[225][4], 0x99);
    EXPECT_EQ(Screen().glyphs[225][15], 0x00);
    // The presenter learns of a new glyph with the next frame.
    RefreshScreen();
    EXPECT_TRUE(screen.Presenter().LastFrame().redefined[225]);
}

TEST_F(HeadlessScreenTest, ResetScreenClearsAndGivesTheTerminalBack) {
    // Moves mode, glyphs and cells away from their defaults, so the checks show that the reset
    // restores them.
    SetCharWidth(8, 0);
    LoadToolkitGlyphs();
    FillRect(1, 1, 25, 80, 'x', 0x4F);
    ResetScreen();
    EXPECT_EQ(ScreenLine(1), std::string(80, ' '));
    EXPECT_EQ(AttrAt(25, 80), 0x07);
    EXPECT_FALSE(Screen().EightDotMode);
    EXPECT_FALSE(Screen().redefined[209]);
    EXPECT_EQ(screen.Presenter().Shutdowns(), 1);
}

TEST_F(HeadlessScreenTest, RefreshSendsOnlyTheCellsThatChanged) {
    // A full-screen list with a highlight bar, moved down by one line.
    FillRect(1, 1, 25, 80, ' ', 0x1F);
    for (int row = 2; row <= 24; ++row)
        PrintAt(row, 3, "Line of the list number " + std::to_string(row));
    FillRect(5, 2, 1, 78, ' ', 0x71);
    auto& presenter = screen.Presenter();
    RefreshScreen();
    EXPECT_EQ(presenter.CellsSent(), 2000);
    long fullScreen = presenter.BytesSent();

    // Clears the counts but not the picture the presenter remembers; otherwise the next refresh
    // would send 2000 cells again.
    presenter.ResetCounters();
    for (int col = 2; col <= 79; ++col) {
        // Writes attribute bytes straight into video memory, past the drawing routines, so the
        // refresh has to find the change by comparing cells.
        VideoMemory()[(5 - 1) * 160 + (col - 1) * 2 + 1] = 0x1F;
        VideoMemory()[(6 - 1) * 160 + (col - 1) * 2 + 1] = 0x71;
    }
    RefreshScreen();
    // The old and the new row of the bar, 78 cells each: 156.
    EXPECT_EQ(presenter.CellsSent(), 2 * 78);
    // Fewer than 3 bytes per changed cell, which leaves no room for sending the attribute anew
    // with each one.
    EXPECT_LT(presenter.BytesSent(), 400);
    EXPECT_GT(fullScreen, 2000);

    presenter.ResetCounters();
    RefreshScreen();
    EXPECT_EQ(presenter.CellsSent(), 0);
    EXPECT_EQ(presenter.BytesSent(), 0);
    // A refresh that sends nothing leaves the earlier picture standing.
    EXPECT_EQ(presenter.ShownAttr(6, 10), 0x71);
}

TEST_F(HeadlessScreenTest, CursorPositionAndShapeReachThePresenter) {
    SetCursor(7, 12);
    SetCursorShape(CursorShape::Insert);
    // Position and shape are collected until a refresh puts both into the frame.
    RefreshScreen();
    const Frame& frame = screen.Presenter().LastFrame();
    EXPECT_EQ(frame.cursorRow, 7);
    EXPECT_EQ(frame.cursorCol, 12);
    EXPECT_EQ(frame.cursor, CursorLook::Insert);
    SetCursorShape(CursorShape::Hidden);
    RefreshScreen();
    EXPECT_EQ(screen.Presenter().LastFrame().cursor, CursorLook::Hidden);
}

TEST_F(HeadlessScreenTest, BeepAndToneSound) {
    Beep();
    Tone(600, 50);
    // The bell and the tones are recorded separately, and neither waits for a refresh.
    EXPECT_EQ(screen.Presenter().Bells(), 1);
    ASSERT_EQ(screen.Presenter().Tones().size(), 1u);
    EXPECT_EQ(screen.Presenter().Tones()[0], (ToneRecord{600, 50}));
}

} // namespace
} // namespace oak
