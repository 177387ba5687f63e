#include "shell/memory_status.h"

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/headless_presenter.h"
#include "runtime/extended_memory.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

class MemoryStatus : public test::HeadlessScreenTest {
protected:
    void SetUp() override { ExtendedMemory().Reset(); }
    void TearDown() override { ExtendedMemory().Reset(); }

    void Start(bool driver, std::int32_t capacityKB) {
        ExtendedMemory().DriverInstalled = driver;
        ExtendedMemory().CapacityKB = capacityKB;
        bool present = false;
        StartExtendedMemory(present);
    }
    // Characters of the screen as shown while the window waited for its key.
    std::string Shown(int row, int col, int length) const {
        std::string text;
        for (int c = col; c < col + length; ++c) {
            text += static_cast<char>(screen.Presenter().ShownChar(row, c));
        }
        return text;
    }
};

TEST_F(MemoryStatus, ShowsZeroForBothExtendedMemoryLinesWithoutADriver) {
    Start(false, 4096);
    Press(Key::Esc);
    ShowMemoryStatus();
    EXPECT_EQ(Shown(13, 25, 29), "Largest XMS Block:          0");
    EXPECT_EQ(Shown(14, 25, 29), "         Free XMS:          0");
}

TEST_F(MemoryStatus, ShowsTheDriversFreeMemoryInBytesWithCommas) {
    struct Case {
        std::int32_t capacityKB;
        std::int32_t allocateKB;
        std::string largest; // from column 43 on
        std::string total;
    };
    // Figures of a gigabyte and more are wider than their picture: they are
    // shown in full, without the picture's overflow sign.
    for (const Case& c : {Case{1024, 0, "  1,048,576 ", "  1,048,576 "},
                          Case{65536, 0, " 67,108,864 ", " 67,108,864 "},
                          Case{1024, 125, "    920,576 ", "    920,576 "},
                          Case{976562, 0, "999,999,488 ", "999,999,488 "},
                          Case{2000000, 0, "2,048,000,000 ", "2,048,000,000 "},
                          Case{2000000, 125, "2,047,872,000 ", "2,047,872,000 "}}) {
        ExtendedMemory().Reset();
        Start(true, c.capacityKB);
        if (c.allocateKB > 0) {
            ASSERT_GT(AllocateBlock(1, static_cast<std::int16_t>(c.allocateKB * 16), 64), 0);
        }
        screen.Presenter().ClearScript();
        Press(Key::Enter);
        ShowMemoryStatus();
        EXPECT_EQ(Shown(13, 43, static_cast<int>(c.largest.size())), c.largest) << c.capacityKB;
        EXPECT_EQ(Shown(14, 43, static_cast<int>(c.total.size())), c.total) << c.capacityKB;
        // The frame stays in place at the right.
        EXPECT_EQ(screen.Presenter().ShownChar(13, 59), 212) << c.capacityKB;
    }
}

TEST_F(MemoryStatus, DrawsItsWindowWithTheProgramsFigures) {
    Start(true, 1024);
    Keys("ab");
    ShowMemoryStatus();
    const HeadlessPresenter& shown = screen.Presenter();
    // Row 9, column 20, 7 x 40, style 5 under the title bar, 0x4F, shadow.
    EXPECT_EQ(shown.ShownChar(10, 20), 216);
    EXPECT_EQ(shown.ShownChar(10, 59), 212);
    EXPECT_EQ(shown.ShownChar(15, 20), 215);
    EXPECT_EQ(shown.ShownChar(15, 59), 213);
    EXPECT_EQ(shown.ShownAttr(12, 30), 0x4F);
    EXPECT_EQ(shown.ShownAttr(10, 60), 0x08);
    EXPECT_EQ(shown.ShownAttr(16, 22), 0x08);
    EXPECT_EQ(Shown(9, 33, 14), "Memory Status!");
    EXPECT_EQ(shown.ShownAttr(9, 20), 0xF0);
    EXPECT_EQ(shown.ShownAttr(9, 59), 0xF0);
    // Labels right-aligned in 18 columns from column 25, figures after them.
    EXPECT_EQ(Shown(11, 25, 18), "       Data space:");
    EXPECT_EQ(Shown(12, 25, 18), "       Free Stack:");
    const std::regex figure(R"( *[1-9][0-9]{0,2}(,[0-9]{3})* *)");
    EXPECT_TRUE(std::regex_match(Shown(11, 43, 16), figure)) << Shown(11, 43, 16);
    EXPECT_TRUE(std::regex_match(Shown(12, 43, 16), figure)) << Shown(12, 43, 16);
    // One key closes the window and the screen comes back.
    EXPECT_EQ(screen.KeysLeft(), 1u);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(CellChar(11, 25), ' ');
}

} // namespace
} // namespace oak
