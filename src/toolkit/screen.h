#pragma once

#include <cstdint>
#include <string>

namespace oak {

// The 80 x 25 colour text screen. Rows and columns count from 1; the video
// memory holds (character, attribute) byte pairs row by row, the cell at
// (row, col) at offset (row - 1) * 160 + (col - 1) * 2.
constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;
constexpr int VideoBytes = ScreenRows * ScreenCols * 2;

std::uint8_t* VideoMemory();
int CellChar(int row, int col);
int CellAttr(int row, int col);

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

// The text cursor.
enum class CursorShape { Hidden, Overwrite, Insert };
void SetCursor(int row, int col);
void SetCursorShape(CursorShape shape);

// The speaker.
void Beep();
void Tone(int hertz, int milliseconds);

} // namespace oak
