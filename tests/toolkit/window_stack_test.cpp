/*
 * Checks that a stack of text windows saves the cells it covers and puts them back byte for byte.
 * Each test starts from a painted screen and an empty stack, copies video memory, opens windows
 * and compares again after closing them. The copies span all of VideoBytes, so a stray write
 * outside the window shows as well. Rows and columns count from 1, while video memory counts from
 * 0 with 160 bytes a row, each cell being a character byte followed by its attribute.
 */
#include <string>

#include <gtest/gtest.h>

#include "support/headless_screen.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

// Every cell gets its own character and attribute, so that any cell restored
// to the wrong place shows.
void PaintPattern() {
    // Attributes stay within 0x10 to 0x16, so none can pass for the shadow's 0x08 or for the
    // window and text colours checked below. Cell (1, 1) gets 'A' + 8, which is 'I', with
    // attribute 0x12.
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col)
            FillRect(row, col, 1, 1, 'A' + (row * 7 + col) % 26, (row + col) % 7 + 0x10);
}

std::string VideoCopy() {
    // The explicit length keeps zero bytes, which would end a string built from the pointer alone.
    return std::string(reinterpret_cast<char*>(VideoMemory()), VideoBytes);
}

class WindowStackTest : public test::HeadlessScreenTest {
protected:
    void SetUp() override {
        // The test with eleven windows depends on this room of ten. The call also drops windows
        // that an earlier test left open.
        InitWindowStack(10);
        PaintPattern();
    }
};

TEST_F(WindowStackTest, OpenSavesTheRectangleWithItsGeometryAndCloseRestoresIt) {
    const std::string before = VideoCopy();
    OpenWindow(3, 5, 4, 6, 1, 0x1F, true);
    ASSERT_EQ(WindowCount(), 1);
    const std::string& entry = Windows().WindowStack[0];
    // (4 + 1) rows of (6 + 2) cells, two bytes each, then the geometry.
    ASSERT_EQ(entry.size(), 5u * 8u * 2u + 5u);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c) {
            std::size_t at = static_cast<std::size_t>(r * 8 + c) * 2;
            // For r = 0 and c = 0 this is (3 - 1) * 160 + (5 - 1) * 2 = 328, the character byte of
            // row 3, column 5. The saved copy is packed, so its rows are only 8 cells apart.
            std::size_t video = static_cast<std::size_t>((3 + r - 1) * 160 + (5 + c - 1) * 2);
            EXPECT_EQ(entry[at], before[video]) << r << "," << c;
            EXPECT_EQ(entry[at + 1], before[video + 1]) << r << "," << c;
        }
    // Row, column, height, width and shadow flag, one byte each.
    EXPECT_EQ(entry.substr(entry.size() - 5), std::string("\x03\x05\x04\x06\x01", 5));
    EXPECT_EQ(TextAt(3, 5, 6), "┌────┐");
    EXPECT_EQ(TextAt(4, 5, 6), "│    │");
    EXPECT_EQ(AttrAt(4, 6), 0x1F);

    CloseWindow();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(VideoCopy(), before);
    EXPECT_TRUE(Windows().WindowStack[0].empty());
}

TEST_F(WindowStackTest, WindowWithoutShadowSavesOnlyItsRectangle) {
    const std::string before = VideoCopy();
    OpenWindow(10, 20, 3, 10, 2, 0x70, false);
    const std::string& entry = Windows().WindowStack[0];
    EXPECT_EQ(entry.size(), 3u * 10u * 2u + 5u);
    // The fifth argument is 2 here, so a last byte of 0 can only be the shadow flag.
    EXPECT_EQ(entry.back(), '\0');
    // The box ends at column 29, so column 30 on its second row is where a shadow would begin.
    EXPECT_EQ(AttrAt(11, 30), before[(11 - 1) * 160 + (30 - 1) * 2 + 1]);
    CloseWindow();
    EXPECT_EQ(VideoCopy(), before);
}

TEST_F(WindowStackTest, ShadowDarkensOnlyAttributesRightAndBelow) {
    struct Case {
        int col, width;
        int rightColumns; // shadow columns right of the box
        int bottomFirst, bottomLast;
    };
    const Case cases[] = {
        {10, 20, 2, 12, 31}, // e = 30: two columns
        {70, 9, 2, 72, 80},  // e = 79: still two, the second on column 80
        {70, 10, 1, 72, 80}, // right edge on 79, e = 80: one column, bottom shortened by one
        {71, 10, 0, 73, 80}, // right edge on 80: none, bottom shortened by two
    };
    for (const auto& c : cases) {
        PaintPattern();
        const std::string before = VideoCopy();
        OpenWindow(5, c.col, 6, c.width, 1, 0x1F, true);
        // First column right of the box: 10 + 20 = 30 in the first case, where the shadow takes
        // columns 30 and 31.
        int e = c.col + c.width;
        for (int row = 5; row <= 11; ++row)
            for (int col = 1; col <= 80; ++col) {
                bool inBox = row <= 10 && col >= c.col && col < e;
                // The right part of the shadow starts one row below the top of the box, and the
                // bottom part starts two columns in from its left edge.
                bool right = row >= 6 && row <= 10 && col >= e && col < e + c.rightColumns;
                bool bottom = row == 11 && col >= c.bottomFirst && col <= c.bottomLast;
                if (inBox) continue;
                std::size_t at = static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2);
                EXPECT_EQ(CharAt(row, col), static_cast<unsigned char>(before[at]))
                    << "characters stay, col " << c.col << " width " << c.width;
                int expected =
                    (right || bottom) ? 0x08 : static_cast<unsigned char>(before[at + 1]);
                EXPECT_EQ(AttrAt(row, col), expected)
                    << "box col " << c.col << " width " << c.width << " at " << row << "," << col;
            }
        CloseWindow();
        EXPECT_EQ(VideoCopy(), before) << "col " << c.col << " width " << c.width;
    }
}

TEST_F(WindowStackTest, NestedWindowsCloseLastInFirstOut) {
    const std::string start = VideoCopy();
    OpenWindow(2, 2, 10, 40, 2, 0x1F, true);
    const std::string oneOpen = VideoCopy();
    // This box covers rows 5 to 12, across the first box's bottom edge on row 11 and its shadow on
    // row 12, so closing it has to bring back both.
    OpenWindow(5, 10, 8, 30, 5, 0x4F, true);
    EXPECT_EQ(WindowCount(), 2);
    CloseWindow();
    EXPECT_EQ(VideoCopy(), oneOpen);
    CloseWindow();
    EXPECT_EQ(VideoCopy(), start);
}

TEST_F(WindowStackTest, CloseWithNoWindowOpenChangesNothing) {
    const std::string before = VideoCopy();
    CloseWindow();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(VideoCopy(), before);
}

TEST_F(WindowStackTest, AnEleventhWindowDrawsAndSavesNothingAndItsCloseRemovesTheTenth) {
    std::string screens[11];
    for (int k = 0; k < 10; ++k) {
        screens[k] = VideoCopy();
        OpenWindow(1 + k, 1 + k * 2, 5, 20, 1, 0x10 + k, true);
    }
    screens[10] = VideoCopy();
    // A refused open leaves nothing on the stack, so the next close takes the tenth window and
    // uncovers screens[9], the copy made just before that window opened.
    OpenWindow(15, 40, 5, 20, 2, 0x4F, true);
    EXPECT_EQ(WindowCount(), 10);
    EXPECT_EQ(VideoCopy(), screens[10]);
    CloseWindow();
    EXPECT_EQ(WindowCount(), 9);
    EXPECT_EQ(VideoCopy(), screens[9]);
    for (int k = 8; k >= 0; --k) {
        CloseWindow();
        EXPECT_EQ(VideoCopy(), screens[k]) << k;
    }
}

TEST_F(WindowStackTest, InitWindowStackEmptiesTheStackAndSetsItsRoom) {
    OpenWindow(2, 2, 4, 10, 1, 0x1F, false);
    InitWindowStack(2);
    EXPECT_EQ(WindowCount(), 0);
    OpenWindow(2, 2, 4, 10, 1, 0x1F, false);
    OpenWindow(3, 3, 4, 10, 1, 0x1F, false);
    // Two windows fill the new room, so this third open is ignored.
    OpenWindow(4, 4, 4, 10, 1, 0x1F, false);
    EXPECT_EQ(WindowCount(), 2);
}

TEST_F(WindowStackTest, ShadowedBoxOnTheLastRowKeepsItsShadowRowOffTheScreen) {
    const std::string before = VideoCopy();
    // The box takes rows 21 to 25 and its shadow row would be 26, past the last row. The right
    // part of the shadow is still drawn, from row 22.
    OpenWindow(21, 10, 5, 20, 1, 0x1F, true);
    EXPECT_EQ(TextAt(25, 10, 1), "└");
    EXPECT_EQ(AttrAt(22, 30), 0x08);
    CloseWindow();
    EXPECT_EQ(VideoCopy(), before);
}

TEST_F(WindowStackTest, TitleIsCentredOnTheFirstRowAcrossTheWindowWidth) {
    OpenWindow(4, 11, 6, 20, 5, 0x70, true);
    WindowTitle("Notice:", 0xF0);
    // 20 - 7 leaves 13 spaces, split 6 before and 7 after. They carry the title's attribute too.
    EXPECT_EQ(TextAt(4, 11, 20), "      Notice:       ");
    EXPECT_EQ(AttrAt(4, 11), 0xF0);
    EXPECT_EQ(AttrAt(4, 30), 0xF0);
    EXPECT_EQ(AttrAt(5, 11), 0x70);
}

TEST_F(WindowStackTest, WindowTextIsCentredOnTheGivenRowWithoutPaddingOrCutting) {
    OpenWindow(4, 11, 6, 20, 1, 0x4F, false);
    struct Case {
        std::string text;
        int row;
        int col;
    };
    const Case cases[] = {
        {"Strike a key", 3, 11 + 4},       // (20 - 12) / 2 = 4
        {"odd", 2, 11 + 8},                // (20 - 3) / 2 = 8.5, rounded down
        {std::string(22, 'x'), 4, 11 - 1}, // longer than the window: floor(-1)
        {std::string(23, 'y'), 5, 11 - 2}, // floor(-1.5) = -2
    };
    for (const auto& c : cases) {
        // The row argument counts from the window's top row, 4, so screen row 3 is passed as -1
        // and text may land outside the window.
        WindowText(c.row - 4, c.text, 0x47);
        EXPECT_EQ(TextAt(c.row, c.col, static_cast<int>(c.text.size())), c.text) << c.text;
        EXPECT_EQ(AttrAt(c.row, c.col), 0x47) << c.text;
        // The cells on both sides must keep another colour, which shows that no padding was
        // written. Each case has a row to itself, so earlier texts cannot disturb this.
        EXPECT_NE(AttrAt(c.row, c.col - 1), 0x47) << c.text;
        EXPECT_NE(AttrAt(c.row, c.col + static_cast<int>(c.text.size())), 0x47) << c.text;
    }
}

} // namespace
} // namespace oak
