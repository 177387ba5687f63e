/*
 * Keeps a stack of overlapping windows by saving the screen cells under each one before drawing it
 * and putting them back on closing. The stack entry is one string, with the cells first and the
 * geometry bytes at its end, so closing, titles and text all find the top window's place there.
 * Windows must close in reverse order of opening, since each entry holds the screen as it was at
 * that moment.
 */
#include <algorithm>

#include "runtime/program_state.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

constexpr int GeometryBytes = 5;
constexpr int ShadowAttr = 0x08;

struct Geometry {
    int row = 0, col = 0, height = 0, width = 0, shadow = 0;
};

Geometry GeometryOf(const std::string& entry) {
    if (entry.size() < GeometryBytes) return {};
    // Read from the end because the cell part varies in length; unsigned, so that a byte above 127
    // does not turn negative.
    auto at = [&entry](int i) { return static_cast<unsigned char>(entry[entry.size() - 5 + i]); };
    return {at(0), at(1), at(2), at(3), at(4)};
}

// Leaves the character in place, so text under a shadow stays readable in the shadow's attribute.
void SetAttrAt(int row, int col, int attr) {
    if (OnScreen(row, col))
        VideoMemory()[CellOffset(row, col) + 1] = static_cast<std::uint8_t>(attr);
}

// Cells of the saved rectangle that lie off the screen are kept as blanks and
// never written back.
std::string SaveRect(int row, int col, int height, int width) {
    std::string saved;
    saved.reserve(static_cast<std::size_t>(std::max(0, height * width * 2)));
    for (int r = row; r < row + height; ++r) {
        for (int c = col; c < col + width; ++c) {
            bool on = OnScreen(r, c);
            saved += static_cast<char>(on ? CellChar(r, c) : ' ');
            saved += static_cast<char>(on ? CellAttr(r, c) : 0x07);
        }
    }
    return saved;
}

void RestoreRect(const std::string& saved, int row, int col, int height, int width) {
    std::uint8_t* video = VideoMemory();
    std::size_t i = 0;
    for (int r = row; r < row + height; ++r) {
        for (int c = col; c < col + width; ++c, i += 2) {
            // A full entry holds two bytes for each cell, so the loops finish before the geometry
            // bytes behind them; this test stops at the end of a shorter string.
            if (i + 1 >= saved.size()) return;
            // The skipped cell still advances i, because SaveRect stored a placeholder pair for
            // it.
            if (!OnScreen(r, c)) continue;
            int at = CellOffset(r, c);
            video[at] = static_cast<std::uint8_t>(saved[i]);
            video[at + 1] = static_cast<std::uint8_t>(saved[i + 1]);
        }
    }
}

void DrawShadow(int row, int col, int height, int width) {
    int e = col + width;
    // r counts the shadow columns lost at the right edge. A box at column 60 with width 19 has e =
    // 79 and keeps both (79 and 80), width 20 keeps one, and a wider box has none.
    int r = e < 80 ? 0 : e == 80 ? 1 : 2;
    for (int y = row + 1; y <= row + height - 1; ++y) {
        if (r < 2) SetAttrAt(y, e, ShadowAttr);
        if (r < 1) SetAttrAt(y, e + 1, ShadowAttr);
    }
    for (int x = col + 2; x < col + 2 + width - r; ++x)
        SetAttrAt(row + height, x, ShadowAttr);
}

} // namespace

WindowStackState& Windows() {
    return ProgramState<WindowStackState>();
}

void InitWindowStack(int n) {
    auto& stack = Windows();
    // Forgets open windows without restoring the cells beneath them.
    stack.Reset();
    stack.capacity = std::clamp(n, 0, MaxWindows);
}

int WindowCount() {
    return Windows().WindowCount;
}

void OpenWindow(int row, int col, int height, int width, int style, int attr, bool shadow) {
    auto& stack = Windows();
    // At capacity nothing is saved, drawn or counted.
    if (stack.WindowCount >= stack.capacity) return;
    ++stack.WindowCount;
    int s = shadow ? 1 : 0;
    std::string& entry = stack.WindowStack[stack.WindowCount - 1];
    // Must run before DrawBox overwrites the cells. A shadow adds one row and two columns: a 5 x
    // 20 window saves 6 x 22 cells, 264 bytes, and then five of geometry.
    entry = SaveRect(row, col, height + s, width + 2 * s);
    DrawBox(row, col, height, width, style, attr, true);
    if (s == 1) DrawShadow(row, col, height, width);
    for (int value : {row, col, height, width, s})
        entry += static_cast<char>(value);
}

void CloseWindow() {
    auto& stack = Windows();
    if (stack.WindowCount == 0) return;
    std::string& entry = stack.WindowStack[stack.WindowCount - 1];
    Geometry g = GeometryOf(entry);
    // The stored size is that of the box alone, so the shadow's share is added again to match the
    // saved rectangle.
    if (g.shadow == 1) {
        g.height += 1;
        g.width += 2;
    }
    RestoreRect(entry, g.row, g.col, g.height, g.width);
    entry.clear();
    --stack.WindowCount;
}

void WindowTitle(const std::string& text, int attr) {
    auto& stack = Windows();
    if (stack.WindowCount == 0) return;
    Geometry g = GeometryOf(stack.WindowStack[stack.WindowCount - 1]);
    SetTextAttr(attr);
    // The title is padded to the window's full width and so replaces the whole top edge, corners
    // included.
    PrintAt(g.row, g.col, CenterText(text, g.width));
}

void WindowText(int rowOffset, const std::string& text, int attr) {
    auto& stack = Windows();
    if (stack.WindowCount == 0) return;
    Geometry g = GeometryOf(stack.WindowStack[stack.WindowCount - 1]);
    int spare = g.width - static_cast<int>(text.size());
    // Rounds down for text wider than the window too, where plain division would round towards
    // zero: a spare of -3 gives -2, so the text starts two columns left of the window.
    int half = spare >= 0 ? spare / 2 : -((-spare + 1) / 2);
    SetTextAttr(attr);
    PrintAt(g.row + rowOffset, g.col + half, text);
}

} // namespace oak
