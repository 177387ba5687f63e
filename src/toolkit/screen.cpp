/*
 * Draws text, boxes and fills into the video buffer of the shared ScreenState, and passes that
 * buffer to the active presenter. Drawing ends in SetCell, which drops cells off the screen, so
 * callers may let text run over an edge. The drawing calls change memory only; RefreshScreen hands
 * the buffer, cursor and redefined glyph codes over as one frame. Beep and Tone go straight to the
 * presenter.
 */
#include "toolkit/screen.h"

#include "platform/presenter.h"
#include "runtime/program_state.h"

namespace oak {
namespace {

// Cells outside the screen are not drawn: callers keep boxes inside, and a
// shadow or text that runs over the edge is cut there.
void SetCell(int row, int col, int charCode, int attr) {
    if (!OnScreen(row, col)) return;
    auto& video = Screen().video;
    video[CellOffset(row, col)] = static_cast<std::uint8_t>(charCode);
    video[CellOffset(row, col) + 1] = static_cast<std::uint8_t>(attr);
}

void PrintIn(int row, int col, const std::string& text, int attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
        SetCell(row, col + static_cast<int>(i), static_cast<unsigned char>(text[i]), attr);
}

CursorLook LookOf(CursorShape shape) {
    switch (shape) {
    case CursorShape::Overwrite:
        return CursorLook::Overwrite;
    case CursorShape::Insert:
        return CursorLook::Insert;
    case CursorShape::Hidden:
        break;
    }
    return CursorLook::Hidden;
}

} // namespace

// Blank cells in attribute 0x07 replace the zero bytes of the initializer; Reset goes through here
// too, so a reset screen is blank rather than full of character 0.
ScreenState::ScreenState() {
    for (int i = 0; i < ScreenRows * ScreenCols; ++i) {
        video[i * 2] = ' ';
        video[i * 2 + 1] = 0x07;
    }
}

ScreenState& Screen() {
    return ProgramState<ScreenState>();
}

std::uint8_t* VideoMemory() {
    return Screen().video.data();
}

bool OnScreen(int row, int col) {
    return row >= 1 && row <= ScreenRows && col >= 1 && col <= ScreenCols;
}

// Does no range check, so test OnScreen first. Row 2, column 3 gives 1 * 160 + 2 * 2 = 164, with
// the attribute at 165.
int CellOffset(int row, int col) {
    return (row - 1) * ScreenCols * 2 + (col - 1) * 2;
}

// Off the screen the result is 0, which a real cell can also hold; callers that must tell the two
// apart ask OnScreen.
int CellChar(int row, int col) {
    return OnScreen(row, col) ? Screen().video[CellOffset(row, col)] : 0;
}

int CellAttr(int row, int col) {
    return OnScreen(row, col) ? Screen().video[CellOffset(row, col) + 1] : 0;
}

// Any width other than 8 or 9 leaves the mode as it was.
void SetCharWidth(int dots, int /*keepClock: the terminal has no dot clock*/) {
    if (dots == 8)
        Screen().EightDotMode = true;
    else if (dots == 9)
        Screen().EightDotMode = false;
}

// Bit 7 of an attribute always selects a bright background on the terminal;
// there is nothing to switch.
void InitScreen() {}

void ResetScreen() {
    Screen().Reset();
    RestoreTerminal();
}

void SetTextAttr(int attr) {
    Screen().textAttr = attr & 0xFF;
}

void PrintAt(int row, int col, const std::string& text) {
    PrintIn(row, col, text, Screen().textAttr);
}

void FillRect(int row, int col, int height, int width, int charCode, int attr) {
    for (int r = row; r < row + height; ++r)
        for (int c = col; c < col + width; ++c)
            SetCell(r, c, charCode, attr);
}

std::string BoxStyle(int style) {
    switch (style) {
    case 1:
        return "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
    case 2:
        return "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";
    case 3:
        return "\xDB\xDF\xDB\xDB\xDB\xDC\xDB\xDB";
    case 4:
        return "\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8";
    case 5:
        return "\xDB\xDB\xDB\xD4\xD5\xD6\xD7\xD8";
    default:
        return std::string(8, ' ');
    }
}

void DrawBox(int row, int col, int height, int width, int style, int attr, bool fill) {
    if (fill) FillRect(row, col, height, width, ' ', attr);
    const std::string box = BoxStyle(style);
    auto piece = [&box](int i) { return static_cast<unsigned char>(box[i]); };
    enum { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
    // The box attribute stays current afterwards, so a following PrintAt writes in the box's
    // colours.
    SetTextAttr(attr);
    // Height and width include the frame: row 5 with height 3 puts the bottom edge on row 7 and
    // leaves row 6 inside.
    int bottom = row + height - 1;
    int right = col + width - 1;
    SetCell(row, col, piece(TopLeft), attr);
    for (int c = col + 1; c < right; ++c)
        SetCell(row, c, piece(Top), attr);
    SetCell(row, right, piece(TopRight), attr);
    SetCell(bottom, col, piece(BottomLeft), attr);
    for (int c = col + 1; c < right; ++c)
        SetCell(bottom, c, piece(Bottom), attr);
    SetCell(bottom, right, piece(BottomRight), attr);
    for (int r = row + 1; r < bottom; ++r) {
        SetCell(r, col, piece(Left), attr);
        SetCell(r, right, piece(Right), attr);
    }
}

// The first bar marks the character after it as hot and takes no column itself. "E|xit" at column
// 10 puts "E" at 10, a hot "x" at 11 and "it" at 12. Later bars are printed as they are.
void PrintHotText(int row, int col, const std::string& text, int attr, int hotAttr) {
    auto bar = text.find('|');
    if (bar == std::string::npos) {
        PrintIn(row, col, text, attr);
        return;
    }
    int p = static_cast<int>(bar) + 1;
    PrintIn(row, col, text.substr(0, bar), attr);
    // A bar that ends the text marks nothing; without this test substr(bar + 2) would start past
    // the end and throw.
    if (bar + 1 < text.size()) {
        PrintIn(row, col + p, text.substr(bar + 2), attr);
        PrintIn(row, col + p - 1, text.substr(bar + 1, 1), hotAttr);
    }
}

// Each bar switches between the two attributes and is not printed: "ab|cd" at column 5 puts "ab"
// at 5 in attrA and "cd" at 7 in attrB.
void PrintSegments(int row, int col, const std::string& text, int attrA, int attrB) {
    bool first = true;
    std::size_t start = 0;
    while (true) {
        auto bar = text.find('|', start);
        std::string piece = text.substr(start, bar == std::string::npos ? bar : bar - start);
        PrintIn(row, col, piece, first ? attrA : attrB);
        col += static_cast<int>(piece.size());
        if (bar == std::string::npos) break;
        first = !first;
        start = bar + 1;
    }
}

// The result is exactly width characters long. The text is cut first and trimmed after, so leading
// blanks use up width. "ab" in width 7 gets 2 blanks before and 3 after; an odd blank goes to the
// right.
std::string CenterText(const std::string& text, int width) {
    if (width <= 0) return "";
    std::string cut = text.substr(0, static_cast<std::size_t>(width));
    auto begin = cut.find_first_not_of(' ');
    if (begin == std::string::npos) return std::string(static_cast<std::size_t>(width), ' ');
    auto end = cut.find_last_not_of(' ');
    std::string trimmed = cut.substr(begin, end - begin + 1);
    std::size_t lead = (static_cast<std::size_t>(width) - trimmed.size()) / 2;
    std::string out(lead, ' ');
    out += trimmed;
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

void RefreshScreen() {
    auto& screen = Screen();
    Frame frame;
    // The frame points into the live buffer instead of holding a copy.
    frame.video = screen.video.data();
    frame.cursorRow = screen.cursorRow;
    frame.cursorCol = screen.cursorCol;
    frame.cursor = LookOf(screen.cursorShape);
    frame.redefined = screen.redefined;
    ActivePresenter().Present(frame);
}

void SetCursor(int row, int col) {
    Screen().cursorRow = row;
    Screen().cursorCol = col;
}

void SetCursorShape(CursorShape shape) {
    Screen().cursorShape = shape;
}

void Beep() {
    ActivePresenter().Bell();
}

void Tone(int hertz, int milliseconds) {
    ActivePresenter().Tone(hertz, milliseconds);
}

} // namespace oak
