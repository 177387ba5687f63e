#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace oak {

// The 80 x 25 colour text screen. Rows and columns count from 1; the video
// memory holds (character, attribute) byte pairs row by row, the cell at
// (row, col) at offset (row - 1) * 160 + (col - 1) * 2.
constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;
constexpr int VideoBytes = ScreenRows * ScreenCols * 2;

std::uint8_t* VideoMemory();
bool OnScreen(int row, int col);
// Offset of the cell's character byte in the video memory; its attribute follows.
int CellOffset(int row, int col);
int CellChar(int row, int col);
int CellAttr(int row, int col);

// The text cursor.
enum class CursorShape { Hidden, Overwrite, Insert };

// The screen's program-wide state: the video memory and what goes with it.
struct ScreenState {
    std::array<std::uint8_t, VideoBytes> video{};
    int textAttr = 0x07;
    int cursorRow = 1;
    int cursorCol = 1;
    CursorShape cursorShape = CursorShape::Hidden;
    bool EightDotMode = false;
    std::array<std::array<std::uint8_t, 16>, 256> glyphs{}; // bitmaps given to DefineGlyph
    std::bitset<256> redefined;                             // codes with a bitmap of ours
    ScreenState();
    void Reset() { *this = ScreenState{}; }
};
ScreenState& Screen();

// The window stack: entry k (1-based) holds what the k-th open window saved,
// the saved rows (character, attribute pairs) followed by the five bytes
// row, col, height, width and shadow flag.
struct WindowStackState {
    std::vector<std::string> WindowStack = std::vector<std::string>(10);
    int WindowCount = 0;
    int capacity = 10; // as InitWindowStack sets it, 10 at most
    void Reset() { *this = WindowStackState{}; }
};
WindowStackState& Windows();
constexpr int MaxWindows = 10;

// The bitmaps of the toolkit's own glyphs (code 225 included), with R as
// EightDotMode selects.
std::array<std::uint8_t, 16> ToolkitGlyph(int code, bool eightDots);
// The circled-C sign that start-up defines as code 225.
const std::uint8_t* CircledCGlyph();

// Screen set-up and reset.
void SetCharWidth(int dots, int keepClock);
void InitScreen();
void LoadToolkitGlyphs();
void DefineGlyph(int code, const std::uint8_t bitmap[16]);
void ResetScreen();

// Drawing.
void SetTextAttr(int attr);
void PrintAt(int row, int col, const std::string& text); // in the current attribute
void FillRect(int row, int col, int height, int width, int charCode, int attr);
void DrawBox(int row, int col, int height, int width, int style, int attr, bool fill);
void PrintHotText(int row, int col, const std::string& text, int attr, int hotAttr);
void PrintSegments(int row, int col, const std::string& text, int attrA, int attrB);
std::string CenterText(const std::string& text, int width);

// The window stack.
void InitWindowStack(int n);
void OpenWindow(int row, int col, int height, int width, int style, int attr, bool shadow);
void CloseWindow();
void WindowTitle(const std::string& text, int attr);
void WindowText(int rowOffset, const std::string& text, int attr);
int WindowCount();

// Sends the changed cells to the terminal now. Key waits do this by
// themselves; waits without a key (lock retry, button press) call it.
void RefreshScreen();

void SetCursor(int row, int col);
void SetCursorShape(CursorShape shape);

// The box styles 0-5: 8 characters each, top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left.
std::string BoxStyle(int style);

// The speaker.
void Beep();
void Tone(int hertz, int milliseconds);

} // namespace oak
