/*
 * Covers the tip of the day from its stored counter to the dialog on the screen. A one-byte file
 * beside the list holds the number of the tip shown last; NextTip reads it, returns the tip after
 * it and writes the new number back. TipBaseName turns a list name into the base for the list and
 * counter files, WrapTip breaks a tip into rows, and TipOfDay puts these together in a window with
 * buttons for the next tip and for closing.
 */
#include "shell/tip_of_day.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "toolkit/keys.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

// Seven numbered tips, shown in the shared test tip dialog.
const char* const TipSources = R"(
list "Oak-TIPS.LST"
  Tip one.
  Tip two.
  Tip three.
  Tip four.
  Tip five.
  Tip six.
  Tip seven.
end
)";

// A list longer than the 50 tips the program keeps: "Long tip 1" to "Long tip 55".
std::string LongTipsSource() {
    std::string source = "list \"Long.LST\"\n";
    for (int n = 1; n <= 55; ++n)
        source += "  Long tip " + std::to_string(n) + "\n";
    return source + "end\n";
}

class TipOfDayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened here and not in a constructor, so that the screen, store and clock members
        // already exist.
        ASSERT_TRUE(test::OpenTestResources({"schemes.res.txt"},
                                            TipSources + test::TipDialogSource + LongTipsSource()));
    }

    void SetCounter(int value) {
        // The number is stored as a raw byte, not as digits; 200 goes through char and comes back
        // as the same byte.
        store.Write("Oak-TIPS.TIP", std::string(1, static_cast<char>(value)));
    }
    std::string Counter() const { return store.Read("Oak-TIPS.TIP"); }

    test::HeadlessScreen screen;
    test::TempStore store;
    test::ScopedTestClock clock;
};

TEST_F(TipOfDayTest, CounterStepsThroughTheListAndWrapsToTheFirstTip) {
    struct Case {
        int stored; // -1: no counter file
        std::string tip;
        int next;
    };
    const std::vector<Case> cases = {
        {-1, "Tip one.", 1},  {0, "Tip one.", 1}, {1, "Tip two.", 2},
        {6, "Tip seven.", 7}, {7, "Tip one.", 1}, {200, "Tip one.", 1},
    };
    // A stored number below the tip count selects the tip after it: 6 shows tip seven and stores
    // 7. From the count upward, as with 7 or 200, the list starts again and 1 is stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored < 0)
            store.Remove("Oak-TIPS.TIP");
        else
            SetCounter(c.stored);
        EXPECT_EQ(NextTip("Oak-TIPS"), c.tip);
        EXPECT_EQ(Counter(), std::string(1, static_cast<char>(c.next)));
    }
}

TEST_F(TipOfDayTest, EmptyCounterFileCountsAsNoTipShownYet) {
    store.Write("Oak-TIPS.TIP", "");
    EXPECT_EQ(NextTip("Oak-TIPS"), "Tip one.");
    EXPECT_EQ(Counter(), "\x01");
}

TEST_F(TipOfDayTest, CounterIsCutToItsOneByte) {
    // The length 8 covers the byte 2 and the seven letters after it. The first byte alone decides
    // the tip, and writing back must also shorten the file.
    store.Write("Oak-TIPS.TIP", std::string("\x02garbage", 8));
    EXPECT_EQ(NextTip("Oak-TIPS"), "Tip three.");
    EXPECT_EQ(Counter(), "\x03");
}

TEST_F(TipOfDayTest, BothSpellingsOfTheListNameShareOneCounter) {
    SetCounter(3);
    // The base names differ in case, Oak-Tips and Oak-TIPS, yet both calls move the same file on,
    // from 3 to 4 and then to 5.
    EXPECT_EQ(NextTip(TipBaseName("Oak-Tips.LST")), "Tip four.");
    EXPECT_EQ(NextTip(TipBaseName("Oak-TIPS")), "Tip five.");
    EXPECT_EQ(Counter(), "\x05");
}

TEST_F(TipOfDayTest, CounterHeldByAnotherProgramShowsTheFirstTipAndKeepsTheCounter) {
    SetCounter(4);
    dos::OpenRequest request;
    request.access = dos::Access::ReadWrite;
    request.sharing = dos::Sharing::DenyAll;
    int holder = 0;
    ASSERT_EQ(dos::Open("Oak-TIPS.TIP", request, holder), dos::Err::None);
    // With the file denied to others, NextTip falls back to the first tip and writes nothing, so
    // the stored 4 counts again once the holder has closed it.
    EXPECT_EQ(NextTip("Oak-TIPS"), "Tip one.");
    dos::Close(holder);
    EXPECT_EQ(Counter(), "\x04");
    EXPECT_EQ(NextTip("Oak-TIPS"), "Tip five.");
}

TEST_F(TipOfDayTest, OnlyTheFirstFiftyTipsOfALongListAreShown) {
    const std::vector<std::pair<int, std::string>> cases = {
        {48, "Long tip 49"}, {49, "Long tip 50"}, {50, "Long tip 1"}, {54, "Long tip 1"}};
    // The wrap comes at 50 although the list has 55 tips: 49 still leads to tip 50, while 50 and
    // 54 lead back to tip 1.
    for (const auto& [stored, tip] : cases) {
        store.Write("Long.TIP", std::string(1, static_cast<char>(stored)));
        EXPECT_EQ(NextTip("Long"), tip) << stored;
    }
}

TEST(TipBaseNameTest, PartBeforeTheFirstDotWithoutBlanks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Oak-Tips.LST", "Oak-Tips"},
        {"Oak-TIPS", "Oak-TIPS"},
        {" Oak TIPS .LST", "OakTIPS"},
        {"A.B.C", "A"},
        {".LST", ""},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(TipBaseName(name), base) << name;
}

// A row may fill the width exactly: "abc defg" fits in 8, "abc defgh" does not. A caret anywhere
// in a word is removed and moves the whole word to a new row, a caret alone leaves an empty row,
// and a word wider than the row stays uncut.
TEST(WrapTipTest, WordsFillRowsAndCaretWordsStartNewRows) {
    struct Case {
        std::string tip;
        int width;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"one two three", 20, {"one two three"}},
        {"one two three", 7, {"one two", "three"}},
        {"one   two    three", 9, {"one two", "three"}},
        {"  leading and trailing  ", 40, {"leading and trailing"}},
        {"abc defg", 8, {"abc defg"}},
        {"abc defgh", 8, {"abc", "defgh"}},
        {"First ^Second line", 40, {"First", "Second line"}},
        {"Keep sec^tion", 40, {"Keep", "section"}},
        {"^Title first", 40, {"", "Title first"}},
        {"Para one. ^ ^Para two.", 40, {"Para one.", "", "Para two."}},
        {"", 10, {""}},
        {"enormousword x", 4, {"enormousword", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapTip(c.tip, c.width), c.rows) << c.tip;
}

// The tip field lies at (6, 12) with 8 rows and 32 columns: interior rows 7-12,
// columns 13-42; text starts at column 14.
TEST_F(TipOfDayTest, DialogWritesTheTipOneColumnInsideTheFrame) {
    SetCounter(0);
    // No key is scripted, so the dialog draws the first tip and the run ends at its first key
    // wait.
    EXPECT_TRUE(test::RunUntilScriptEnds([] { TipOfDay("Oak-TIPS"); }));
    // Offset 12 is column 13, the first inside the frame; it stays blank and the text begins in
    // column 14.
    EXPECT_EQ(screen.RawLine(7).substr(12, 10), " Tip one. ");
    EXPECT_EQ(screen.RawLine(8).substr(12, 30), std::string(30, ' '));
    EXPECT_EQ(screen.Find("Tip of the Day").first, 5);
}

TEST_F(TipOfDayTest, NextButtonBlanksTheFieldAndShowsTheNextTip) {
    SetCounter(2);
    screen.Press(Key::AltN);
    EXPECT_TRUE(test::RunUntilScriptEnds([] { TipOfDay("Oak-Tips.LST"); }));
    // Opening the dialog already used tip three, so the button shows tip four. That text is one
    // character shorter, and the second blank at the end proves that the old full stop was
    // cleared.
    EXPECT_EQ(screen.RawLine(7).substr(12, 12), " Tip four.  ");
    EXPECT_EQ(Counter(), "\x04");
}

TEST_F(TipOfDayTest, CloseButtonEndsAndClosesTheWindow) {
    SetCounter(0);
    const int before = WindowCount();
    screen.Press(Key::AltN, Key::AltN, Key::AltC);
    // The last scripted key closes the dialog, so the call returns by itself. Opening and two
    // presses of the next button show three tips, which leaves the counter at 3.
    TipOfDay("Oak-TIPS");
    EXPECT_EQ(WindowCount(), before);
    EXPECT_EQ(Counter(), "\x03");
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

} // namespace
} // namespace oak
