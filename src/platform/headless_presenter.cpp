/*
 * Keeps the shown screen as character and attribute byte pairs and counts what a terminal would
 * have been sent to update it. Present compares each frame with those cells, stores the
 * differences and adds up their cost. ReadKey takes keys from the script and records the screen at
 * each wait, so the text functions can return either the current screen or an earlier one.
 */
#include "platform/headless_presenter.h"

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/cp437.h"

namespace oak {
namespace {

// Bytes of a character in UTF-8.
int Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

constexpr int Rows = 25;
constexpr int Cols = 80;

// Rows and columns count from 1 and are not checked: (1, 1) is 0, (2, 1) is 160 and (25, 80) is
// 3998, with the attribute in the byte after.
int Offset(int row, int col) {
    return (row - 1) * Cols * 2 + (col - 1) * 2;
}

int Digits(int n) {
    return n < 10 ? 1 : 2;
}

// Bytes of a cursor-position sequence (ESC [ row ; col H).
int MoveBytes(int row, int col) {
    // The 4 covers ESC, '[', ';' and 'H'; row 5, column 12 costs 4 + 1 + 2 = 7.
    return 4 + Digits(row) + Digits(col);
}

// Bytes of a colour change (ESC [ fg ; bg m, with two-digit codes).
constexpr int ColourBytes = 8;

using Cells = std::array<std::uint8_t, 4000>;

std::string LineOf(const Cells& cells, int row) {
    std::string line;
    for (int col = 1; col <= Cols; ++col)
        AppendUtf8(line, Cp437ToUnicode(cells[Offset(row, col)]));
    return line;
}

std::string TextOf(const Cells& cells) {
    std::string text;
    for (int row = 1; row <= Rows; ++row) {
        if (row > 1) text += '\n';
        text += LineOf(cells, row);
    }
    return text;
}

} // namespace

HeadlessPresenter::HeadlessPresenter() {
    for (int i = 0; i < Rows * Cols; ++i) {
        shown_[i * 2] = ' ';
        shown_[i * 2 + 1] = 0x07;
    }
}

void HeadlessPresenter::Present(const Frame& frame) {
    ++presents_;
    // No cell matches -1, so the first cell sent in each call pays for a cursor move and a colour
    // change.
    int lastAttr = -1;
    int nextRow = -1;
    int nextCol = -1;
    // With the same glyphs redefined, a row whose bytes are as shown sends nothing.
    const bool sameGlyphs = presented_ && frame.redefined == last_.redefined;
    for (int row = 1; row <= Rows; ++row) {
        const int rowStart = Offset(row, 1);
        if (sameGlyphs &&
            std::memcmp(frame.video + rowStart, shown_.data() + rowStart, Cols * 2) == 0)
            continue;
        for (int col = 1; col <= Cols; ++col) {
            int at = Offset(row, col);
            bool glyphChanged =
                presented_ && frame.redefined[frame.video[at]] != last_.redefined[frame.video[at]];
            // On the first call presented_ is false, so all 2000 cells are sent even where they
            // equal the initial blanks.
            if (presented_ && frame.video[at] == shown_[at] &&
                frame.video[at + 1] == shown_[at + 1] && !glyphChanged)
                continue;
            ++cellsSent_;
            // A lone changed ASCII cell at row 5, column 12 costs 7 + 8 + 1 = 16 bytes; a changed
            // right-hand neighbour with the same attribute adds only its character.
            if (row != nextRow || col != nextCol) bytesSent_ += MoveBytes(row, col);
            if (frame.video[at + 1] != lastAttr) bytesSent_ += ColourBytes;
            bytesSent_ += Utf8Length(Cp437ToUnicode(frame.video[at]));
            shown_[at] = frame.video[at];
            shown_[at + 1] = frame.video[at + 1];
            lastAttr = frame.video[at + 1];
            nextRow = row;
            nextCol = col + 1;
        }
    }
    last_ = frame;
    // The copied frame still points at the caller's video memory; pointing it at shown_ keeps
    // LastFrame readable after that memory changes.
    last_.video = shown_.data();
    presented_ = true;
}

KeyEvent HeadlessPresenter::ReadKey() {
    ++keyWaits_;
    // Recorded before the script is checked, so the wait that ends in ScriptExhausted also leaves
    // its screen behind.
    atLastWait_ = shown_;
    if (keepScreens_) atKeyWaits_.push_back(ShownText());
    if (script_.empty()) throw ScriptExhausted();
    KeyEvent key = script_.front();
    script_.pop_front();
    return key;
}

const std::vector<std::string>& HeadlessPresenter::ScreensAtKeyWaits() const {
    if (!keepScreens_) {
        throw std::logic_error("the screens at key waits were not kept: call "
                               "KeepScreensAtKeyWaits() before the keys are read");
    }
    return atKeyWaits_;
}

bool HeadlessPresenter::EscapeWithin(int milliseconds) {
    constexpr int Esc = 27;
    if (!script_.empty() && script_.front() == CharKey(Esc)) {
        script_.pop_front();
        return true;
    }
    SystemClock().Sleep(milliseconds);
    return false;
}

int HeadlessPresenter::ShownChar(int row, int col) const {
    return shown_[Offset(row, col)];
}
int HeadlessPresenter::ShownAttr(int row, int col) const {
    return shown_[Offset(row, col) + 1];
}

std::string HeadlessPresenter::ShownLine(int row) const {
    return LineOf(shown_, row);
}

std::string HeadlessPresenter::ShownText() const {
    return TextOf(shown_);
}

std::string HeadlessPresenter::ScreenAtLastKeyWait() const {
    return keyWaits_ == 0 ? std::string() : TextOf(atLastWait_);
}

void HeadlessPresenter::ResetCounters() {
    cellsSent_ = 0;
    bytesSent_ = 0;
    presents_ = 0;
}

} // namespace oak
