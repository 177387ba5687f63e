#include "platform/headless_presenter.h"

#include <string>

#include "platform/clock.h"
#include "platform/cp437.h"

namespace oak {
namespace {

constexpr int Rows = 25;
constexpr int Cols = 80;

int Offset(int row, int col) {
    return (row - 1) * Cols * 2 + (col - 1) * 2;
}

// Bytes of a cursor-position sequence (ESC [ row ; col H).
int MoveBytes(int row, int col) {
    return 4 + static_cast<int>(std::to_string(row).size() + std::to_string(col).size());
}

// Bytes of a colour change (ESC [ fg ; bg m, with two-digit codes).
constexpr int ColourBytes = 8;

} // namespace

HeadlessPresenter::HeadlessPresenter() {
    for (int i = 0; i < Rows * Cols; ++i) {
        shown_[i * 2] = ' ';
        shown_[i * 2 + 1] = 0x07;
    }
}

void HeadlessPresenter::Present(const Frame& frame) {
    ++presents_;
    int lastAttr = -1;
    int nextRow = -1;
    int nextCol = -1;
    for (int row = 1; row <= Rows; ++row) {
        for (int col = 1; col <= Cols; ++col) {
            int at = Offset(row, col);
            bool glyphChanged =
                presented_ && frame.redefined[frame.video[at]] != last_.redefined[frame.video[at]];
            if (presented_ && frame.video[at] == shown_[at] &&
                frame.video[at + 1] == shown_[at + 1] && !glyphChanged)
                continue;
            ++cellsSent_;
            if (row != nextRow || col != nextCol) bytesSent_ += MoveBytes(row, col);
            if (frame.video[at + 1] != lastAttr) bytesSent_ += ColourBytes;
            std::string glyph;
            AppendUtf8(glyph, Cp437ToUnicode(frame.video[at]));
            bytesSent_ += static_cast<long>(glyph.size());
            shown_[at] = frame.video[at];
            shown_[at + 1] = frame.video[at + 1];
            lastAttr = frame.video[at + 1];
            nextRow = row;
            nextCol = col + 1;
        }
    }
    last_ = frame;
    last_.video = shown_.data();
    presented_ = true;
}

KeyEvent HeadlessPresenter::ReadKey() {
    atKeyWaits_.push_back(ShownText());
    if (script_.empty()) throw ScriptExhausted();
    KeyEvent key = script_.front();
    script_.pop_front();
    return key;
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
    std::string line;
    for (int col = 1; col <= Cols; ++col)
        AppendUtf8(line, Cp437ToUnicode(shown_[Offset(row, col)]));
    return line;
}

std::string HeadlessPresenter::ShownText() const {
    std::string text;
    for (int row = 1; row <= Rows; ++row) {
        if (row > 1) text += '\n';
        text += ShownLine(row);
    }
    return text;
}

void HeadlessPresenter::ResetCounters() {
    cellsSent_ = 0;
    bytesSent_ = 0;
    presents_ = 0;
}

} // namespace oak
