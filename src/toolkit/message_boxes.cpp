#include "toolkit/message_boxes.h"

#include <algorithm>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int BoxTopRow = 10;
constexpr int BoxAttr = 0x4F;
constexpr int TitleAttr = 0xF0;
constexpr int StrikeAttr = 0x47;
constexpr int MinimumWidth = 30;
constexpr int LineMargin = 8;
// The widest box that, with its shadow, still starts on column 1 and ends
// inside the screen; longer lines are cut to fit inside its frame.
constexpr int MaximumWidth = ScreenCols - 2;
constexpr int FramedStyle = 5;
constexpr int ThinStyle = 4;
constexpr int NoticeToneHertz = 80;
constexpr int NoticeToneMilliseconds = 110; // two clock ticks
const std::string StrikeAKey = "Strike a key";

// Opens a box for the given lines (rows 2, 3, ... of the box) and returns the
// row offset after the last line.
int OpenMessageBox(int height, int style, const std::string& title,
                   const std::vector<std::string>& lines) {
    std::size_t longest = 0;
    for (const auto& line : lines)
        longest = std::max(longest, line.size());
    int width = MessageBoxWidth(static_cast<int>(longest));
    OpenWindow(BoxTopRow, MessageBoxLeft(width), height, width, style, BoxAttr, true);
    if (!title.empty()) WindowTitle(title, TitleAttr);
    int row = 2;
    for (const auto& line : lines) {
        WindowText(row, line.substr(0, static_cast<std::size_t>(width - 2)), BoxAttr);
        ++row;
    }
    return row;
}

void StrikeAKeyAndClose(int row) {
    WindowText(row, StrikeAKey, StrikeAttr);
    GetKey();
    CloseWindow();
}

} // namespace

int MessageBoxWidth(int longestLine) {
    return std::min(std::max(MinimumWidth, longestLine + LineMargin), MaximumWidth);
}

int MessageBoxLeft(int width) {
    return (ScreenCols - width) / 2;
}

void ShowWarning(const std::string& message) {
    Beep();
    StrikeAKeyAndClose(OpenMessageBox(5, FramedStyle, "Warning!", {message}));
}

void ShowWarning2(const std::string& line1, const std::string& line2) {
    Beep();
    StrikeAKeyAndClose(OpenMessageBox(6, FramedStyle, "Warning!", {line1, line2}));
}

void ShowNotice(const std::string& message) {
    Tone(NoticeToneHertz, NoticeToneMilliseconds);
    StrikeAKeyAndClose(OpenMessageBox(5, FramedStyle, "Notice:", {message}));
}

void ShowBusy(const std::string& message) {
    OpenMessageBox(5, ThinStyle, "", {message});
}

} // namespace oak
