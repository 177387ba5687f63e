/*
 * Checks how the toolkit's warning, notice and busy boxes look and behave on a headless screen. A
 * warning or notice is gone by the time its call returns, so those tests queue a key first, make
 * the call, and then read the presenter's record of what was shown at the key wait. The busy box
 * does not wait, so its test reads the live cells and closes the window itself. Rows and columns
 * count from 1 on an 80-column screen.
 */
#include "toolkit/message_boxes.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/headless_presenter.h"
#include "support/headless_screen.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using test::HeadlessScreenTest;

constexpr int Top = 10;
constexpr int BoxAttr = 0x4F;
constexpr int ShadowAttr = 0x08;

// The cells as they were shown while the box waited for its key.
struct ShownBox {
    // Held by reference, so the presenter must outlive this object.
    const HeadlessPresenter& shown;
    int Char(int row, int col) const { return shown.ShownChar(row, col); }
    int Attr(int row, int col) const { return shown.ShownAttr(row, col); }
    std::string Text(int row, int col, int length) const {
        std::string text;
        for (int c = col; c < col + length; ++c)
            text += static_cast<char>(Char(row, c));
        return text;
    }
};

// Expected geometry for one message. The width is the longest line plus 8, but at least 30; left
// is (80 - width) / 2 rounded down, so width 31 gives column 24.
struct BoxCase {
    std::string name;
    std::string line1;
    std::string line2; // empty: one message line
    int width;
    int left;
};

class MessageBoxGeometry : public HeadlessScreenTest,
                           public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxGeometry, WarningBoxIsSizedAndCentredForItsLongestLine) {
    const BoxCase& c = GetParam();
    const bool twoLines = !c.line2.empty();
    Keys("x");
    if (twoLines) {
        ShowWarning2(c.line1, c.line2);
    } else {
        ShowWarning(c.line1);
    }
    const ShownBox box{screen.Presenter()};
    // Title, blank row, message, key prompt and bottom edge make 5 rows; a second message line
    // adds one.
    const int height = twoLines ? 6 : 5;
    const int right = c.left + c.width - 1;
    const int bottom = Top + height - 1;

    EXPECT_EQ(MessageBoxWidth(static_cast<int>(std::max(c.line1.size(), c.line2.size()))), c.width);
    // Style 5 (its solid top edge is covered by the title bar), thin frame elsewhere.
    EXPECT_EQ(box.Char(Top, c.left), ' ');
    EXPECT_EQ(box.Char(Top + 1, c.left), 216);
    EXPECT_EQ(box.Char(Top + 1, right), 212);
    EXPECT_EQ(box.Char(bottom, c.left), 215);
    EXPECT_EQ(box.Char(bottom, right), 213);
    EXPECT_NE(box.Char(Top + 1, c.left - 1), 216);
    EXPECT_EQ(box.Attr(Top + 1, c.left + 1), BoxAttr);
    // The shadow: right of the box and under it, shifted two columns.
    EXPECT_EQ(box.Attr(Top + 1, right + 1), ShadowAttr);
    EXPECT_EQ(box.Attr(bottom + 1, c.left + 2), ShadowAttr);
    // The shadow starts one row below the top, so the cell beside the title bar must stay free of
    // it.
    EXPECT_NE(box.Attr(Top, right + 1), ShadowAttr);

    // The title across the top line, the lines centred below it.
    const std::string title = "Warning!";
    // Division rounds down, so an odd spare column falls on the right: 8 characters in a box of 31
    // at column 24 start at 24 + 11 = 35.
    const int titleCol = c.left + (c.width - static_cast<int>(title.size())) / 2;
    EXPECT_EQ(box.Text(Top, titleCol, 8), title);
    EXPECT_EQ(box.Attr(Top, titleCol), 0xF0);
    EXPECT_EQ(box.Attr(Top, c.left), 0xF0);
    const int line1Col = c.left + (c.width - static_cast<int>(c.line1.size())) / 2;
    EXPECT_EQ(box.Text(Top + 2, line1Col, static_cast<int>(c.line1.size())), c.line1);
    if (twoLines) {
        const int line2Col = c.left + (c.width - static_cast<int>(c.line2.size())) / 2;
        EXPECT_EQ(box.Text(Top + 3, line2Col, static_cast<int>(c.line2.size())), c.line2);
    }
    const int strikeRow = twoLines ? Top + 4 : Top + 3;
    const int strikeCol = c.left + (c.width - 12) / 2;
    EXPECT_EQ(box.Text(strikeRow, strikeCol, 12), "Strike a key");
    EXPECT_EQ(box.Attr(strikeRow, strikeCol), 0x47);
}

// Lengths 22 and 23 sit on either side of the minimum width: 22 + 8 = 30 just fits, 23 + 8 = 31
// widens the box. The last two cases show that either line can set the width.
INSTANTIATE_TEST_SUITE_P(
    Lengths, MessageBoxGeometry,
    ::testing::Values(BoxCase{"Forty", std::string(40, 'W'), "", 48, 16},
                      BoxCase{"Ten", "Ten chars.", "", 30, 25},
                      BoxCase{"TwentyTwo", std::string(22, 'a'), "", 30, 25},
                      BoxCase{"TwentyThree", std::string(23, 'a'), "", 31, 24},
                      BoxCase{"SecondLineLonger", "short", std::string(36, 'b'), 44, 18},
                      BoxCase{"FirstLineLonger", std::string(36, 'c'), "short", 44, 18}),
    [](const auto& info) { return info.param.name; });

TEST_F(HeadlessScreenTest, WarningBeepsWaitsForOneKeyAndRestoresTheScreen) {
    SetTextAttr(0x1E);
    // Row 12 is the message row of the box and column 40 lies inside it, so the dots checked below
    // were covered and had to be put back.
    PrintAt(12, 1, std::string(80, '.'));
    // Two keys are queued so that the one left over proves a single key was consumed.
    Keys("ab");
    ShowWarning("Disk full");
    EXPECT_EQ(screen.Presenter().Bells(), 1);
    EXPECT_TRUE(screen.Presenter().Tones().empty());
    EXPECT_EQ(screen.KeysLeft(), 1u);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(CellChar(12, 40), '.');
    EXPECT_EQ(CellAttr(12, 40), 0x1E);
    ASSERT_EQ(screen.Presenter().KeyWaits(), 1);
    EXPECT_NE(screen.Presenter().ScreenAtLastKeyWait().find("Disk full"), std::string::npos);
}

TEST_F(HeadlessScreenTest, NoticeSoundsTheLowToneInsteadOfTheBeep) {
    Press(Key::Enter);
    ShowNotice("Posted.");
    EXPECT_EQ(screen.Presenter().Bells(), 0);
    ASSERT_EQ(screen.Presenter().Tones().size(), 1u);
    EXPECT_EQ(screen.Presenter().Tones()[0], (ToneRecord{80, 110}));
    const ShownBox box{screen.Presenter()};
    // No message reaches the minimum width here, so the box is 30 wide at column 25.
    EXPECT_EQ(box.Text(Top, 25 + (30 - 7) / 2, 7), "Notice:");
    EXPECT_EQ(box.Text(Top + 3, 25 + 9, 12), "Strike a key");
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(HeadlessScreenTest, BusyBoxStaysOpenWithoutWaitingForAKey) {
    ShowBusy("Building Report...");
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // Style 4 all round, no title.
    EXPECT_EQ(CellChar(Top, 25), 209);
    EXPECT_EQ(CellChar(Top, 26), 210);
    EXPECT_EQ(CellChar(Top, 54), 211);
    EXPECT_EQ(CellChar(Top + 4, 25), 215);
    EXPECT_EQ(CellAttr(Top, 40), BoxAttr);
    EXPECT_EQ(screen.TextAt(Top + 2, 25 + (30 - 18) / 2, 18), "Building Report...");
    EXPECT_EQ(CellAttr(Top + 1, 55), ShadowAttr);
    EXPECT_EQ(ScreenText().find("Strike a key"), std::string::npos);
    // The busy box leaves closing to its caller.
    CloseWindow();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(CellChar(Top, 25), ' ');
}

TEST_F(HeadlessScreenTest, OverlongMessageKeepsTheBoxAndItsShadowOnTheScreen) {
    const std::string message(100, 'm');
    Keys("x");
    ShowWarning(message);
    const ShownBox box{screen.Presenter()};
    // The width stops at 78: columns 1 to 78 hold the box, leaving 79 and 80 for the shadow. The
    // message is cut to the 76 columns between the frame sides.
    EXPECT_EQ(box.Char(Top + 1, 1), 216);
    EXPECT_EQ(box.Char(Top + 1, 78), 212);
    EXPECT_EQ(box.Attr(Top + 1, 79), ShadowAttr);
    EXPECT_EQ(box.Text(Top + 2, 2, 76), std::string(76, 'm'));
    EXPECT_EQ(box.Char(Top + 2, 78), 212);
}

} // namespace
} // namespace oak
