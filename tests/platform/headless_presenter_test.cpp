/*
 * Checks the presenter that replaces the terminal in tests: it takes keys from a queued script and
 * keeps what was presented for inspection. The tests draw into a Video, hand its Frame to Present,
 * and then read back the shown text, the attributes and the counters of cells and bytes sent. Each
 * Present is compared with the screen before it, so the order of the calls and the counter resets
 * decides the numbers expected.
 */
#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/headless_presenter.h"

namespace oak {
namespace {

// A screen of 25 rows by 80 columns, two bytes a cell: the character, then its attribute. It
// starts as blanks in 0x07, so untouched cells read back as spaces.
struct Video {
    std::array<std::uint8_t, 4000> bytes{};
    Video() {
        for (int i = 0; i < 2000; ++i) {
            bytes[i * 2] = ' ';
            bytes[i * 2 + 1] = 0x07;
        }
    }
    // Rows and columns count from 1: row 10, column 5 is byte 9 * 160 + 4 * 2 = 1448. Nothing is
    // clipped, so text past column 80 runs on into the next row, and the caller must stay within
    // the last cell, at byte 3998.
    void Put(int row, int col, const std::string& text, int attr) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            int at = (row - 1) * 160 + (col - 1 + static_cast<int>(i)) * 2;
            bytes[at] = static_cast<std::uint8_t>(text[i]);
            bytes[at + 1] = static_cast<std::uint8_t>(attr);
        }
    }
    // The frame points into this object and owns nothing. The Video must outlive it, and a later
    // Put shows through a frame already taken.
    Frame AsFrame() const {
        Frame frame;
        frame.video = bytes.data();
        return frame;
    }
};

TEST(HeadlessPresenter, KeysComeFromTheScriptAndItsEndIsAnError) {
    HeadlessPresenter presenter;
    presenter.QueueKey(CharKey('a'));
    presenter.QueueKey(ScanKey(59));
    presenter.QueueKey(CharKey(13, true));
    EXPECT_EQ(presenter.ReadKey(), CharKey('a'));
    EXPECT_EQ(presenter.ReadKey(), ScanKey(59));
    EXPECT_EQ(presenter.ReadKey(), CharKey(13, true));
    EXPECT_EQ(presenter.KeysLeft(), 0u);
    EXPECT_THROW(presenter.ReadKey(), ScriptExhausted);
}

// The bytes are code page 437 and come back as UTF-8 text, while ShownChar returns the raw byte.
// Eight cells are written in row 1, leaving 72 blanks and the old attribute from column 9.
TEST(HeadlessPresenter, ShowsTheScreenAsTextAndAttributes) {
    HeadlessPresenter presenter;
    Video video;
    video.Put(1, 1, "\xC9\xCD\xBB Caf\x82", 0x9F);
    video.Put(25, 79, "\x01\xFE", 0x4F);
    presenter.Present(video.AsFrame());
    EXPECT_EQ(presenter.ShownLine(1), "╔═╗ Café" + std::string(72, ' '));
    EXPECT_EQ(presenter.ShownLine(25), std::string(78, ' ') + "☺■");
    EXPECT_EQ(presenter.ShownAttr(1, 8), 0x9F);
    EXPECT_EQ(presenter.ShownAttr(1, 9), 0x07);
    EXPECT_EQ(presenter.ShownChar(25, 80), 0xFE);
}

TEST(HeadlessPresenter, CountsOnlyTheCellsThatChangedSinceTheLastPresent) {
    HeadlessPresenter presenter;
    Video video;
    presenter.Present(video.AsFrame());
    // The first present sends the whole screen, 25 * 80 cells, blank ones included.
    EXPECT_EQ(presenter.CellsSent(), 2000);
    presenter.ResetCounters();

    video.Put(10, 5, "abc", 0x07);
    video.Put(12, 1, "d", 0x1F);
    presenter.Present(video.AsFrame());
    EXPECT_EQ(presenter.CellsSent(), 4);
    // ESC[10;5H, a colour change, "abc", ESC[12;1H, a colour change, "d".
    EXPECT_EQ(presenter.BytesSent(), 7 + 8 + 3 + 7 + 8 + 1);

    presenter.ResetCounters();
    presenter.Present(video.AsFrame());
    EXPECT_EQ(presenter.CellsSent(), 0);
    EXPECT_EQ(presenter.Presents(), 1);
}

// The bytes on screen stay the same, yet the two cells showing 0xD2 must be sent again because
// their shape changed. The 0xD1 beside them is not.
TEST(HeadlessPresenter, AGlyphRedefinitionResendsTheCellsShowingIt) {
    HeadlessPresenter presenter;
    Video video;
    video.Put(3, 3, "\xD1\xD2\xD2", 0x70);
    presenter.Present(video.AsFrame());
    presenter.ResetCounters();
    Frame frame = video.AsFrame();
    frame.redefined.set(0xD2);
    presenter.Present(frame);
    EXPECT_EQ(presenter.CellsSent(), 2);
}

TEST(HeadlessPresenter, KeepsTheScreenOfEveryKeyWaitWhenAskedAndTheSounds) {
    HeadlessPresenter presenter;
    presenter.KeepScreensAtKeyWaits();
    Video video;
    video.Put(1, 1, "first", 0x07);
    presenter.Present(video.AsFrame());
    presenter.QueueKey(CharKey('x'));
    presenter.ReadKey();
    video.Put(1, 1, "second", 0x07);
    presenter.Present(video.AsFrame());
    // The wait is recorded before the script is found empty, so this failing call still adds the
    // second screen and counts as a wait.
    EXPECT_THROW(presenter.ReadKey(), ScriptExhausted);
    ASSERT_EQ(presenter.ScreensAtKeyWaits().size(), 2u);
    EXPECT_EQ(presenter.ScreensAtKeyWaits()[0].substr(0, 6), "first ");
    EXPECT_EQ(presenter.ScreensAtKeyWaits()[1].substr(0, 7), "second ");
    // Line breaks stand between the 25 rows, with none after the last.
    EXPECT_EQ(std::count(presenter.ScreensAtKeyWaits()[1].begin(),
                         presenter.ScreensAtKeyWaits()[1].end(), '\n'),
              24);
    EXPECT_EQ(presenter.KeyWaits(), 2);
    EXPECT_EQ(presenter.ScreenAtLastKeyWait(), presenter.ScreensAtKeyWaits()[1]);
    presenter.Bell();
    presenter.Tone(440, 60);
    presenter.Tone(880, 60);
    EXPECT_EQ(presenter.Bells(), 1);
    EXPECT_EQ(presenter.Tones(), (std::vector<ToneRecord>{{440, 60}, {880, 60}}));
}

TEST(HeadlessPresenter, KeepsOnlyTheLastKeyWaitUnlessAsked) {
    HeadlessPresenter presenter;
    Video video;
    EXPECT_EQ(presenter.ScreenAtLastKeyWait(), "");
    // Each word is at least as long as the one before and covers it fully, since Put does not
    // clear the rest of the row.
    for (const char* text : {"one", "two", "three"}) {
        video.Put(1, 1, text, 0x07);
        presenter.Present(video.AsFrame());
        presenter.QueueKey(CharKey('x'));
        presenter.ReadKey();
    }
    video.Put(1, 1, "after", 0x07);
    presenter.Present(video.AsFrame());
    EXPECT_EQ(presenter.KeyWaits(), 3);
    // The last wait keeps the screen of its own moment, "three", although "after" has been
    // presented since; ShownText follows the latest present.
    EXPECT_EQ(presenter.ScreenAtLastKeyWait().substr(0, 6), "three ");
    EXPECT_EQ(presenter.ShownText().substr(0, 6), "after ");
    // A test that reads the history without having asked for it is told so.
    EXPECT_THROW(presenter.ScreensAtKeyWaits(), std::logic_error);
}

} // namespace
} // namespace oak
