#include "shell/memory_status.h"

#include <cstdint>
#include <string>

#include "platform/process.h"
#include "runtime/extended_memory.h"
#include "storage/number_pictures.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int WindowRow = 9;
constexpr int WindowCol = 20;
constexpr int WindowHeight = 7;
constexpr int WindowWidth = 40;
constexpr int WindowStyle = 5;
constexpr int WindowAttr = 0x4F;
constexpr int TitleAttr = 0xF0;
constexpr int FirstLineRow = 11;
constexpr int LineCol = 25;
constexpr int LabelWidth = 18;
// Room for a line inside the window's frame.
constexpr int LineRoom = WindowCol + WindowWidth - 1 - LineCol;
constexpr char PictureOverflow = '%';

// A figure of a gigabyte or more does not fit its picture; it is shown in
// full, without the overflow sign, and still ends inside the frame.
void StatusLine(int row, const std::string& label, std::int64_t bytes) {
    std::string figure = FormatPicture(static_cast<double>(bytes), Pictures::Grouped);
    if (!figure.empty() && figure.front() == PictureOverflow) figure.erase(0, 1);
    const std::string line = std::string(LabelWidth - label.size(), ' ') + label + figure;
    PrintAt(row, LineCol, line.substr(0, LineRoom));
}

} // namespace

void ShowMemoryStatus() {
    std::int32_t largestKB = 0;
    std::int32_t totalKB = 0;
    ExtendedMemoryFree(largestKB, totalKB);
    OpenWindow(WindowRow, WindowCol, WindowHeight, WindowWidth, WindowStyle, WindowAttr, true);
    SetTextAttr(WindowAttr);
    StatusLine(FirstLineRow, "Data space:", FreeDataSpace());
    StatusLine(FirstLineRow + 1, "Free Stack:", FreeStackSpace());
    StatusLine(FirstLineRow + 2, "Largest XMS Block:", std::int64_t{largestKB} * 1024);
    StatusLine(FirstLineRow + 3, "Free XMS:", std::int64_t{totalKB} * 1024);
    WindowTitle("Memory Status!", TitleAttr);
    GetKey();
    CloseWindow();
}

} // namespace oak
