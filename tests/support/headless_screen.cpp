/*
 * Runs the program's screen and keyboard without a terminal. Key codes become keyboard events that
 * wait in the installed presenter until the code under test asks for them, while the reading
 * functions take characters and attributes straight from the screen's cells. The screen, windows,
 * keyboard and presenter are shared by the whole program, so one object's construction and
 * destruction must enclose the code being tested.
 */
#include "support/headless_screen.h"

#include <memory>
#include <sstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/presenter.h"

namespace oak::test {

KeyEvent EventForKeyCode(int code) {
    switch (code) {
    case Key::CtrlBackspace:
        return CharKey(8, true);
    case Key::CtrlTab9:
        return CharKey(9, true);
    case Key::CtrlEnter:
        return CharKey(13, true);
    case Key::CtrlUp:
        return ScanKey(141);
    case Key::CtrlDown:
    case Key::CtrlIns:
    case Key::CtrlDel:
    case Key::CtrlTab:
        // Keeps the distance from CtrlDown, so the four codes must stay in this order without
        // gaps: CtrlDown gives 145 and the code two above it 147.
        return ScanKey(code - Key::CtrlDown + 145);
    case Key::AltTab:
        return ScanKey(165);
    default:
        break;
    }
    // Extended keys are their scan code plus 115, so F1, 174, goes back to 59. The moved codes
    // have to be dealt with first: Ctrl-Up's 141 plus 115 would be 256, beyond the highest code.
    if (code >= Key::ShiftTab) return ScanKey(code - 115);
    return CharKey(code);
}

HeadlessScreen::HeadlessScreen(KeyWaitScreens kept) {
    Screen().Reset();
    Windows().Reset();
    Keyboard().Reset();
    auto presenter = std::make_unique<HeadlessPresenter>();
    // The pointer is taken before ownership moves to InstallPresenter; presenter_ only refers to
    // the object and must not delete it.
    presenter_ = presenter.get();
    if (kept == KeyWaitScreens::Every) presenter_->KeepScreensAtKeyWaits();
    InstallPresenter(std::move(presenter));
}

HeadlessScreen::~HeadlessScreen() {
    ShutdownPresenter();
}

void HeadlessScreen::Keys(const std::string& typed) {
    // Where char is signed, CP437 bytes above 127 would turn into negative key codes without the
    // cast; 196 would become -60.
    for (char c : typed)
        presenter_->QueueKey(CharKey(static_cast<unsigned char>(c)));
}

void HeadlessScreen::Press(std::initializer_list<int> codes) {
    for (int code : codes)
        presenter_->QueueKey(EventForKeyCode(code));
}

void HeadlessScreen::PressCtrl(int character) {
    presenter_->QueueKey(CharKey(character, true));
}

void HeadlessScreen::Event(const KeyEvent& event) {
    presenter_->QueueKey(event);
}

std::size_t HeadlessScreen::KeysLeft() const {
    return presenter_->KeysLeft();
}

std::string HeadlessScreen::RawLine(int row) const {
    std::string line;
    for (int col = 1; col <= ScreenCols; ++col)
        line += static_cast<char>(CellChar(row, col));
    return line;
}

std::string HeadlessScreen::TextAt(int row, int col, int length) const {
    std::string cells;
    for (int c = col; c < col + length; ++c)
        cells += static_cast<char>(CellChar(row, c));
    return Cp437ToUtf8(cells);
}

std::string HeadlessScreen::ScreenLine(int row) const {
    return Cp437ToUtf8(RawLine(row));
}

std::string HeadlessScreen::ScreenText() const {
    std::string text;
    for (int row = 1; row <= ScreenRows; ++row) {
        if (row > 1) text += '\n';
        text += ScreenLine(row);
    }
    return text;
}

int HeadlessScreen::CharAt(int row, int col) const {
    return CellChar(row, col);
}
int HeadlessScreen::AttrAt(int row, int col) const {
    return CellAttr(row, col);
}

std::pair<int, int> HeadlessScreen::Find(const std::string& utf8) const {
    // The search runs on CP437 bytes because one byte is one cell there, so an index plus 1 is the
    // column. In UTF-8 a line-drawing character takes three bytes and would shift it.
    std::string wanted = Utf8ToCp437(utf8);
    for (int row = 1; row <= ScreenRows; ++row) {
        auto at = RawLine(row).find(wanted);
        if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
    }
    return {0, 0};
}

int HeadlessScreen::KeyWaitShowing(const std::string& text, int from) const {
    const std::vector<std::string>& waits = presenter_->ScreensAtKeyWaits();
    for (int i = from; i < static_cast<int>(waits.size()); ++i)
        if (waits[static_cast<std::size_t>(i)].find(text) != std::string::npos) return i;
    return -1;
}

std::vector<std::string> RowsOfScreen(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    return rows;
}

bool RunUntilScriptEnds(const std::function<void()>& body) {
    try {
        body();
    } catch (const ScriptExhausted&) {
        return true;
    }
    return false;
}

} // namespace oak::test
