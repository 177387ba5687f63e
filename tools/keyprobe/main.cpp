// oak-keyprobe: a developer's view of the keyboard and screen layers. It opens
// the screen as the program does, shows framed and shadowed windows with the
// toolkit's own glyphs, and prints the code GetKey returns for each key. Up
// and Down move a highlight in a list. Esc twice in a row ends it.
//
//   oak-keyprobe            run
//   oak-keyprobe --abort    as above, and the key '!' aborts the program
//                           (to see the terminal restored after a crash)
//   oak-keyprobe --title    the program's title screen until a key is pressed

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/startup.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace {

constexpr int TitleAttr = 0x9F;
constexpr int DeskAttr = 0x17;
constexpr int KeysAttr = 0x1F;
constexpr int KeysTitleAttr = 0x1E;
constexpr int GlyphsAttr = 0x70;
constexpr int ListAttr = 0x3F;
constexpr int HighlightAttr = 0x70;
constexpr int StatusAttr = 0x70;

// The key window: rows 3-12, columns 3-44.
constexpr int KeysRow = 3, KeysCol = 3, KeysHeight = 10, KeysWidth = 42;
// The glyph window ends on column 79, so its shadow is one column wide.
constexpr int GlyphsRow = 3, GlyphsCol = 51, GlyphsHeight = 10, GlyphsWidth = 29;
constexpr int ListRow = 15, ListCol = 3, ListHeight = 9, ListWidth = 42;
// Seven items fill the list window exactly: its height of 9 less the top and bottom frame rows.
constexpr int ListItems = 7;

// Cuts or fills the text to exactly width characters. Lines are printed over older ones without
// clearing, so the blanks wipe what a longer line left behind. The width must not be negative.
std::string Pad(const std::string& text, int width) {
    std::string out = text.substr(0, static_cast<std::size_t>(width));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

// Tries the named keys first, then the F keys, the Alt letters and plain characters. The order
// matters for codes below 32: a code that has its own name in the table must be found there before
// the Ctrl rule turns it into a letter. A code that fits no rule gives an empty string.
std::string KeyName(int code) {
    using namespace oak::Key;
    struct Named {
        int code;
        const char* name;
    };
    static const Named names[] = {
        {Backspace, "Backspace"},
        {Tab, "Tab"},
        {Enter, "Enter"},
        {Esc, "Esc"},
        {CtrlBackspace, "Ctrl-Backspace"},
        {CtrlTab9, "Ctrl with Tab 9"},
        {CtrlEnter, "Ctrl-Enter"},
        {ShiftTab, "Shift-Tab"},
        {CtrlUp, "Ctrl-Up"},
        {CtrlDown, "Ctrl-Down"},
        {CtrlIns, "Ctrl-Ins"},
        {CtrlDel, "Ctrl-Del"},
        {CtrlTab, "Ctrl-Tab"},
        {AltTab, "Alt-Tab"},
        {Home, "Home"},
        {Up, "Up"},
        {PgUp, "PgUp"},
        {Left, "Left"},
        {Right, "Right"},
        {End, "End"},
        {Down, "Down"},
        {PgDn, "PgDn"},
        {Ins, "Ins"},
        {Del, "Del"},
        {CtrlEnd, "Ctrl-End"},
        {CtrlPgDn, "Ctrl-PgDn"},
        {CtrlHome, "Ctrl-Home"},
        {CtrlPgUp, "Ctrl-PgUp"},
        {CtrlLeft, "Ctrl-Left"},
        {CtrlRight, "Ctrl-Right"},
    };
    for (const auto& n : names)
        if (n.code == code) return n.name;
    if (code >= F1 && code <= F10) return "F" + std::to_string(code - F1 + 1);
    static const char* altRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int altStarts[] = {AltQ, AltA, AltZ};
    // The Alt codes run along the keyboard rows, so a code's distance from the start of its row is
    // the letter's index: AltQ + 2 gives "Alt-E".
    for (int i = 0; i < 3; ++i) {
        int length = static_cast<int>(std::strlen(altRows[i]));
        if (code >= altStarts[i] && code < altStarts[i] + length)
            return std::string("Alt-") + altRows[i][code - altStarts[i]];
    }
    if (code > 32 && code < 127) return std::string("'") + static_cast<char>(code) + "'";
    // Control codes lie 64 below their letters, and '@' is 64: code 1 gives "Ctrl-A".
    if (code < 32) return "Ctrl-" + std::string(1, static_cast<char>('@' + code));
    return "";
}

// Redraws the whole list, so the old highlight goes in the same pass that sets the new one. It
// prints at screen positions one cell inside the frame, and the width less 2 keeps the right frame
// column intact.
void DrawList(int selected) {
    for (int i = 0; i < ListItems; ++i) {
        std::string item = "  List line " + std::to_string(i + 1);
        oak::SetTextAttr(i == selected ? HighlightAttr : ListAttr);
        oak::PrintAt(ListRow + 1 + i, ListCol + 1, Pad(item, ListWidth - 2));
    }
}

// Paints from back to front: the backdrop first, since a later fill would wipe the windows. The
// list window gets its frame and title here; its lines come from DrawList, which must run
// afterwards.
void DrawScreen() {
    oak::FillRect(1, 1, 25, 80, 0xB0, DeskAttr);
    oak::SetTextAttr(TitleAttr);
    oak::PrintAt(1, 1, oak::CenterText("Oakleaf key probe", 80));
    oak::SetTextAttr(StatusAttr);
    oak::PrintAt(25, 1, Pad(" Press keys to see their codes.  Esc Esc ends.", 80));

    oak::OpenWindow(ListRow, ListCol, ListHeight, ListWidth, 1, ListAttr, true);
    oak::WindowTitle(" List (Up/Down) ", ListAttr);

    oak::OpenWindow(GlyphsRow, GlyphsCol, GlyphsHeight, GlyphsWidth, 5, GlyphsAttr, true);
    oak::SetTextAttr(GlyphsAttr);
    // The blank after the second code also ends the hex escape. Without it the "c" of "check"
    // would be read as one more hex digit.
    oak::PrintAt(GlyphsRow + 2, GlyphsCol + 2, "\x05\x06 check box off");
    oak::PrintAt(GlyphsRow + 3, GlyphsCol + 2, "\x07\x08 check box on");
    oak::PrintAt(GlyphsRow + 4, GlyphsCol + 2, "\x01\x02 radio off");
    oak::PrintAt(GlyphsRow + 5, GlyphsCol + 2, "\x03\x04 radio on");
    oak::PrintAt(GlyphsRow + 6, GlyphsCol + 2, "\x1C\x1D drop-down");
    // The code 0xE1 is 225, the glyph that main redefines before this screen is drawn.
    oak::PrintAt(GlyphsRow + 7, GlyphsCol + 2, "\xFB check mark  \xE1 sign");

    oak::OpenWindow(KeysRow, KeysCol, KeysHeight, KeysWidth, 2, KeysAttr, true);
    oak::WindowTitle("\xCD Keys \xCD", KeysTitleAttr);
}

void ShowKey(int count, int code, const std::vector<int>& history) {
    oak::SetTextAttr(KeysAttr);
    oak::PrintAt(KeysRow + 2, KeysCol + 2,
                 Pad("Key " + std::to_string(count) + ": " + std::to_string(code) + " ", 38));
    oak::PrintAt(KeysRow + 3, KeysCol + 2, Pad("Name: " + KeyName(code), 38));
    std::string line;
    for (int c : history)
        line += std::to_string(c) + " ";
    oak::PrintAt(KeysRow + 5, KeysCol + 2, Pad("Last: " + line, 38));
}

} // namespace

int main(int argc, char** argv) {
    bool abortKey = argc > 1 && std::strcmp(argv[1], "--abort") == 0;
    // This branch leaves before any of the set-up below and shares just the final ResetScreen with
    // the normal run.
    if (argc > 1 && std::strcmp(argv[1], "--title") == 0) {
        oak::ShowTitleScreen();
        oak::GetKey();
        oak::ResetScreen();
        return 0;
    }
    oak::SetCharWidth(8, 0);
    oak::InitScreen();
    oak::LoadToolkitGlyphs();
    oak::DefineGlyph(225, oak::CircledCGlyph());
    // The window stack must exist before DrawScreen opens its three windows on it.
    oak::InitWindowStack(10);
    DrawScreen();
    int selected = 0;
    DrawList(selected);
    oak::SetTextAttr(KeysAttr);
    oak::PrintAt(KeysRow + 2, KeysCol + 2, "Key 0: -");
    oak::SetCursor(KeysRow + 7, KeysCol + 2);
    oak::SetCursorShape(oak::CursorShape::Overwrite);

    std::vector<int> history;
    int count = 0;
    int previous = 0;
    while (true) {
        int code = oak::GetKey();
        ++count;
        // abort() runs no destructors and skips the closing steps at the end of main, which is the
        // point of the option.
        if (abortKey && code == '!') std::abort();
        history.push_back(code);
        // Eight codes of up to three digits, with a blank after each, take 32 characters. With
        // "Last: " that makes the 38 ShowKey has room for.
        if (history.size() > 8) history.erase(history.begin());
        ShowKey(count, code, history);
        // The bounds keep selected between 0 and 6, and the list is redrawn only when the
        // highlight really moves.
        if (code == oak::Key::Down && selected + 1 < ListItems)
            DrawList(++selected);
        else if (code == oak::Key::Up && selected > 0)
            DrawList(--selected);
        else if (code == oak::Key::Ins)
            oak::SetCursorShape(oak::CursorShape::Insert);
        // The two Esc codes must be neighbours: Esc, A, Esc goes on, because previous then holds
        // A.
        if (code == oak::Key::Esc && previous == oak::Key::Esc) break;
        previous = code;
    }
    while (oak::WindowCount() > 0)
        oak::CloseWindow();
    oak::ResetScreen();
    return 0;
}
