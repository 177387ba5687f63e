#include "platform/terminal_presenter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/terminal_keys.h"

namespace oak {

// Redefined codes in the list get the Unicode character nearest to their picture. Those not
// listed, and codes with their normal glyph, are shown as code page 437 has them.
char32_t PresentedChar(int code, bool redefined) {
    if (redefined) {
        switch (code) {
        case 209:
            return U'\u250C';
        case 210:
        case 214:
            return U'\u2500';
        case 211:
            return U'\u2510';
        case 212:
        case 216:
            return U'\u2502';
        case 213:
            return U'\u2518';
        case 215:
            return U'\u2514';
        case 251:
            return U'\u221A';
        case 225:
            return U'\u00A9';
        case 1:
            return U'\u25CB'; // radio button off
        case 3:
            return U'\u25C9'; // radio button on
        case 5:
            return U'\u2610'; // check box off
        case 7:
            return U'\u2612'; // check box on
        case 28:
            return U'[';
        case 29:
            return U'\u2193'; // drop-down arrow
        case 2:
        case 4:
        case 6:
        case 8:
            return U' '; // right halves: the left half carries the picture
        default:
            break;
        }
    }
    return Cp437ToUnicode(static_cast<std::uint8_t>(code));
}

// The screen is drawn with Unicode characters; without a UTF-8 locale the
// terminal library would print blanks for them.
void SelectCharacterLocale() {
    // The user's own locale is tried first and kept if it is UTF-8. This has to happen before
    // curses starts, which is why Open calls it first.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The PC puts blue in bit 0 and red in bit 2, ANSI the other way round. These two bits are swapped
// while green (2) and bright (8) stay: 1 becomes 4, and 14 becomes 11.
int AnsiColour(int pc) {
    return (pc & 0xA) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

namespace {

constexpr int Rows = 25;
constexpr int Cols = 80;
constexpr int DefaultEscDelay = 25;
// Key reports switched on while the program runs and back off at the end:
// Alt with a key as Esc + key (xterm's metaSendsEscape, saved and restored)
// and modifyOtherKeys level 1, which makes Ctrl-Enter, Ctrl-Tab and
// Ctrl-Backspace distinct where the terminal supports them.
const std::string KeyReportsOn = "\x1b[?1036s\x1b[?1036h\x1b[>4;1m";
const std::string KeyReportsOff = "\x1b[>4m\x1b[?1036r";
// Consecutive failed blocking reads after which the terminal counts as gone.
constexpr int LostTerminalReads = 100;

// What the signal handlers need to give the terminal back: written with
// write(2) and tcsetattr(3) only, both safe inside a handler.
struct RestoreData {
    // The reset bytes are assembled in advance, since looking up terminal capabilities is not
    // allowed inside a signal handler.
    int fd = -1;
    termios modes{};
    bool haveModes = false;
    char reset[512] = {};
    std::size_t resetLength = 0;
    volatile sig_atomic_t active = 0;
};
RestoreData restoreData;

void RestoreFromSignal() {
    if (!restoreData.active) return;
    // Cleared before the work starts, so a second signal arriving meanwhile does not restore
    // again.
    restoreData.active = 0;
    if (restoreData.resetLength > 0) {
        ssize_t ignored = write(restoreData.fd, restoreData.reset, restoreData.resetLength);
        (void)ignored;
    }
    if (restoreData.haveModes) tcsetattr(restoreData.fd, TCSAFLUSH, &restoreData.modes);
}

extern "C" void OnFatalSignal(int signal) {
    RestoreFromSignal();
    // With the default action back in place, the raised signal ends the program as that signal
    // would have, and the parent process sees the true cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallSignalHandlers() {
    for (int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        // The handler serves once per signal: if the same signal comes again, it meets the default
        // action instead of looping.
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

// The colour pair of a foreground and background among colours colours, from
// base on: at base 0, pair 0 is light grey on black, the PC's default attribute
// 0x07.
short PairNumber(int fg, int bg, int colours, int base) {
    return static_cast<short>(base + bg * colours + (fg ^ 7));
}

std::string Capability(const char* name) {
    char* value = tigetstr(name);
    // tigetstr returns null for an absent capability and -1 for a name that is not a string
    // capability; both become an empty string, which Emit ignores.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

class TerminalPresenter;
// The exit and terminate hooks take no arguments, so they find the presenter here. The destructor
// clears it.
TerminalPresenter* livePresenter = nullptr;
std::terminate_handler previousTerminate = nullptr;

class TerminalPresenter : public Presenter {
public:
    TerminalPresenter();
    ~TerminalPresenter() override;

    void Present(const Frame& frame) override;
    KeyEvent ReadKey() override;
    bool EscapeWithin(int milliseconds) override;
    void Bell() override;
    void Tone(int hertz, int milliseconds) override;
    void Shutdown() override;

private:
    void Open();
    void Resume();
    void SetUpColours();
    attr_t AttributesOf(int attr, short& pair) const;
    void DrawCell(int row, int col, int code, int attr, bool redefined);
    void DrawAll();
    void ShowTooSmall();
    bool TooSmall() const { return LINES < Rows || COLS < Cols; }
    void Emit(const std::string& sequence);
    void ApplyCursor();
    void DiscardTypeahead();
    // Reads one input within wait milliseconds (-1: until there is one); false when
    // nothing came and nothing was pending.
    bool TakeInput(int wait);
    // The wait for the rest of an Esc sequence.
    int DecoderWait() const;

    FILE* tty_ = nullptr; // /dev/tty when it could be opened
    FILE* out_ = nullptr; // where the screen goes
    SCREEN* screen_ = nullptr;
    bool suspended_ = false;
    bool everPresented_ = false;
    int colourMode_ = 0; // 16, 8 or 0 colours
    int pairBase_ = 0;   // 1 when pair 0 is left to the terminal's own colours
    bool linuxConsole_ = false;
    // The characters and attributes last drawn, in the layout of the video memory: two bytes per
    // cell, row by row.
    std::array<std::uint8_t, Rows * Cols * 2> shown_{};
    std::array<std::uint8_t, Rows * Cols * 2> wanted_{};
    std::bitset<256> shownRedefined_;
    // Holds the caller's video pointer, not a copy of the bytes. ReadKey presents from it again
    // after a resize, so that memory must still exist then.
    Frame frame_;
    CursorLook shownCursor_ = CursorLook::Hidden;
    bool cursorShapeSent_ = false;
    std::string cursorStyle_; // Ss
    std::string cursorReset_; // Se
    KeyDecoder decoder_;
    // Keys decoded but not yet returned; one input can yield two, such as a held Esc and the key
    // after it.
    std::vector<KeyEvent> pending_;
    int escDelay_ = DefaultEscDelay;
};

TerminalPresenter::TerminalPresenter() {
    Open();
}

TerminalPresenter::~TerminalPresenter() {
    // The terminal is restored while the curses screen and the stream it writes to still exist;
    // both are released afterwards.
    Shutdown();
    if (screen_ != nullptr) delscreen(screen_);
    if (tty_ != nullptr) std::fclose(tty_);
    if (livePresenter == this) livePresenter = nullptr;
}

void TerminalPresenter::Open() {
    SelectCharacterLocale();
    // The controlling terminal is preferred, so the screen still works when standard input or
    // output is redirected. Standard input and output are the fallback, used when both are
    // terminals.
    tty_ = std::fopen("/dev/tty", "r+");
    int fd = -1;
    if (tty_ != nullptr) {
        fd = fileno(tty_);
        // The modes are saved before curses changes them, as these are the ones a signal handler
        // must put back.
        restoreData.haveModes = tcgetattr(fd, &restoreData.modes) == 0;
        screen_ = newterm(nullptr, tty_, tty_);
        if (screen_ == nullptr) {
            std::fclose(tty_);
            tty_ = nullptr;
        }
        out_ = tty_;
    }
    if (screen_ == nullptr && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        fd = STDOUT_FILENO;
        restoreData.haveModes = tcgetattr(STDIN_FILENO, &restoreData.modes) == 0;
        screen_ = newterm(nullptr, stdout, stdin);
        out_ = stdout;
    }
    if (screen_ == nullptr) throw PresenterError("no terminal to show the screen on");
    restoreData.fd = fd;
    set_term(screen_);
    // In raw mode Ctrl-C and the like arrive as keys instead of signals, and nonl below lets Enter
    // arrive as 13, not 10.
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    // A wait set by the user in the environment is respected; otherwise the short default applies.
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(DefaultEscDelay);
    escDelay_ = get_escdelay();
    const char* term = std::getenv("TERM");
    linuxConsole_ = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    SetUpColours();
    cursorStyle_ = Capability("Ss");
    cursorReset_ = Capability("Se");
    if (cursorReset_.empty() && !cursorStyle_.empty()) cursorReset_ = "\x1b[0 q";

    Emit(KeyReportsOn);
    std::string reset = KeyReportsOff + cursorReset_ + Capability("sgr0") + Capability("cnorm") +
                        Capability("rmkx") + Capability("rmcup");
    restoreData.resetLength = std::min(reset.size(), sizeof restoreData.reset);
    std::memcpy(restoreData.reset, reset.data(), restoreData.resetLength);
    // Set once the fields above are filled and before the handlers are installed, so a handler
    // does not find half-filled data.
    restoreData.active = 1;
    InstallSignalHandlers();
    livePresenter = this;
    static bool exitHooks = false;
    // The hooks are registered once per program, however many presenters are opened, because they
    // look up livePresenter when they run.
    if (!exitHooks) {
        exitHooks = true;
        std::atexit([] {
            if (livePresenter != nullptr) livePresenter->Shutdown();
        });
        previousTerminate = std::set_terminate([] {
            // The screen is given back first, so a message from the previous handler appears on
            // the normal terminal.
            if (livePresenter != nullptr) livePresenter->Shutdown();
            if (previousTerminate != nullptr) previousTerminate();
            std::abort();
        });
    }
    curs_set(0);
}

void TerminalPresenter::SetUpColours() {
    if (!has_colors() || start_color() == ERR) {
        colourMode_ = 0;
        return;
    }
    if (COLORS >= 16 && COLOR_PAIRS >= 256)
        colourMode_ = 16;
    else if (COLOR_PAIRS >= 64)
        colourMode_ = 8;
    // With a pair to spare, pair 0 stays the terminal's own colours, which it
    // clears to with one short sequence, and every PC colour gets a pair of
    // its own. Otherwise pair 0 is grey on black, and a terminal without
    // back-colour erase is cleared by writing every cell.
    pairBase_ =
        colourMode_ > 0 && COLOR_PAIRS > colourMode_ * colourMode_ && use_default_colors() == OK
            ? 1
            : 0;
    if (pairBase_ == 0) assume_default_colors(AnsiColour(7), AnsiColour(0));
    for (int bg = 0; bg < colourMode_; ++bg)
        for (int fg = 0; fg < colourMode_; ++fg)
            if (short pair = PairNumber(fg, bg, colourMode_, pairBase_); pair != 0)
                init_pair(pair, static_cast<short>(AnsiColour(fg)),
                          static_cast<short>(AnsiColour(bg)));
}

attr_t TerminalPresenter::AttributesOf(int attr, short& pair) const {
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x0F;
    attr_t extra = A_NORMAL;
    if (colourMode_ == 16) {
        pair = PairNumber(fg, bg, 16, pairBase_);
    } else if (colourMode_ == 8) {
        pair = PairNumber(fg & 7, bg & 7, 8, pairBase_);
        if (fg & 8) extra |= A_BOLD;
        if ((bg & 8) && linuxConsole_) extra |= A_BLINK;
    } else {
        pair = 0;
        if (bg != 0) extra |= A_REVERSE;
        if (fg & 8) extra |= A_BOLD;
    }
    return extra;
}

void TerminalPresenter::DrawCell(int row, int col, int code, int attr, bool redefined) {
    short pair = 0;
    attr_t attrs = AttributesOf(attr, pair);
    wchar_t text[2] = {static_cast<wchar_t>(PresentedChar(code, redefined)), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    // Rows and columns count from 1 here and from 0 in curses. The cell reaches the terminal at
    // the next refresh.
    mvadd_wch(row - 1, col - 1, &cell);
}

void TerminalPresenter::DrawAll() {
    erase();
    for (int row = 1; row <= Rows; ++row)
        for (int col = 1; col <= Cols; ++col) {
            // Row 2, column 3 is at 160 + 4 = 164; the attribute is the byte after the character.
            int at = (row - 1) * Cols * 2 + (col - 1) * 2;
            DrawCell(row, col, wanted_[at], wanted_[at + 1], frame_.redefined[wanted_[at]]);
        }
    shown_ = wanted_;
    shownRedefined_ = frame_.redefined;
}

void TerminalPresenter::ShowTooSmall() {
    erase();
    attrset(A_NORMAL);
    const char* notice = "Oakleaf needs a terminal of 80 x 25 characters.";
    const char* hint = "Please enlarge this window.";
    mvaddnstr(0, 0, notice, COLS);
    if (LINES > 1) mvaddnstr(1, 0, hint, COLS);
    curs_set(0);
    refresh();
}

void TerminalPresenter::Emit(const std::string& sequence) {
    if (sequence.empty() || out_ == nullptr) return;
    std::fwrite(sequence.data(), 1, sequence.size(), out_);
    std::fflush(out_);
}

void TerminalPresenter::ApplyCursor() {
    if (frame_.cursor == CursorLook::Hidden) {
        curs_set(0);
        return;
    }
    // refresh leaves the terminal's cursor where the last move put it, and drawing cells moves it
    // too, so this must come after the drawing and before refresh.
    move(frame_.cursorRow - 1, frame_.cursorCol - 1);
    curs_set(1);
}

// Keys typed to the program that it has not read are dropped: typed in raw
// mode, they would reach the shell untranslated (an Enter as a bare CR).
void TerminalPresenter::DiscardTypeahead() {
    // Unread keys can wait in three places: the terminal and curses queue, a half-read sequence in
    // the decoder, and the decoded keys in pending_.
    flushinp();
    decoder_ = KeyDecoder{};
    pending_.clear();
}

void TerminalPresenter::Resume() {
    if (!suspended_) return;
    suspended_ = false;
    restoreData.active = 1;
    reset_prog_mode();
    Emit(KeyReportsOn);
    keypad(stdscr, TRUE);
    // Other output may have covered the screen meanwhile, so curses is told to repaint it
    // completely. The fields reset below make the next Present redraw the cells and send the
    // cursor shape again.
    clearok(curscr, TRUE);
    shownCursor_ = CursorLook::Hidden;
    cursorShapeSent_ = false;
    everPresented_ = false;
}

void TerminalPresenter::Present(const Frame& frame) {
    Resume();
    frame_ = frame;
    // Reads 25 * 80 * 2 = 4000 bytes, so frame.video must point to at least that many.
    std::memcpy(wanted_.data(), frame.video, wanted_.size());
    if (TooSmall()) {
        ShowTooSmall();
        everPresented_ = false;
        return;
    }
    if (!everPresented_) {
        DrawAll();
        everPresented_ = true;
    } else {
        for (int row = 1; row <= Rows; ++row)
            for (int col = 1; col <= Cols; ++col) {
                int at = (row - 1) * Cols * 2 + (col - 1) * 2;
                int code = wanted_[at];
                bool redefined = frame.redefined[code];
                // The redefined state is compared as well, because a new glyph changes how a cell
                // looks although its two bytes stay the same.
                if (wanted_[at] == shown_[at] && wanted_[at + 1] == shown_[at + 1] &&
                    redefined == shownRedefined_[code])
                    continue;
                DrawCell(row, col, code, wanted_[at + 1], redefined);
                shown_[at] = wanted_[at];
                shown_[at + 1] = wanted_[at + 1];
            }
        // Updated after the loop, not per cell: many cells can share a code, and an early update
        // would leave the later ones with the old glyph.
        shownRedefined_ = frame.redefined;
    }
    ApplyCursor();
    refresh();
    // The shape goes straight to the terminal, past curses, so it is sent after refresh, and only
    // for a visible cursor whose shape has changed or has not been sent yet.
    if (!cursorStyle_.empty() && frame.cursor != CursorLook::Hidden &&
        (!cursorShapeSent_ || frame.cursor != shownCursor_)) {
        // Overwrite shows an underline, insert a block.
        int style = frame.cursor == CursorLook::Insert ? 2 : 4;
        Emit(tiparm(cursorStyle_.c_str(), style));
        cursorShapeSent_ = true;
        shownCursor_ = frame.cursor;
    }
}

bool TerminalPresenter::TakeInput(int wait) {
    timeout(wait);
    wint_t ch = 0;
    int result = get_wch(&ch);
    if (result == ERR) {
        if (!decoder_.Pending()) return false;
        decoder_.Idle(pending_);
        return true;
    }
    if (result == KEY_CODE_YES) {
        if (ch == KEY_RESIZE) {
            everPresented_ = false;
            if (TooSmall()) {
                ShowTooSmall();
            } else if (frame_.video != nullptr) {
                clearok(curscr, TRUE);
                Present(frame_);
            }
            return true;
        }
        const char* name = keyname(static_cast<int>(ch));
        decoder_.Feed(TermKey(name != nullptr ? name : ""), pending_);
    } else {
        decoder_.Feed(TermChar(static_cast<int>(ch)), pending_);
    }
    // While the notice stands in for the screen, a key would act on
    // something the user cannot see: it is dropped.
    if (TooSmall()) pending_.clear();
    // A typed character the program cannot take as a key is answered by the bell.
    if (decoder_.TakeRefused()) beep();
    return true;
}

int TerminalPresenter::DecoderWait() const {
    return decoder_.InSequence() ? escDelay_ : 0;
}

KeyEvent TerminalPresenter::ReadKey() {
    Resume();
    int failures = 0;
    while (pending_.empty()) {
        if (TakeInput(decoder_.Pending() ? DecoderWait() : -1)) {
            failures = 0;
        } else if (++failures >= LostTerminalReads) {
            // The terminal is gone (hung up): end as a hang-up does.
            std::raise(SIGHUP);
        }
    }
    KeyEvent key = pending_.front();
    pending_.erase(pending_.begin());
    return key;
}

bool TerminalPresenter::EscapeWithin(int milliseconds) {
    Resume();
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto esc = std::find(pending_.begin(), pending_.end(), CharKey(27));
        if (esc != pending_.end()) {
            pending_.erase(esc);
            return true;
        }
        const auto left = duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0 && !decoder_.Pending()) return false;
        const int wait =
            decoder_.Pending() ? DecoderWait() : static_cast<int>(std::max<long>(left.count(), 0));
        TakeInput(wait);
    }
}

void TerminalPresenter::Bell() {
    Resume();
    beep();
}

// The terminal bell has no pitch or length, so both values are ignored.
void TerminalPresenter::Tone(int /*hertz*/, int /*milliseconds*/) {
    Resume();
    beep();
}

void TerminalPresenter::Shutdown() {
    // Repeated calls do nothing, so the destructor and the exit hooks may call it after an
    // explicit shutdown.
    if (suspended_ || screen_ == nullptr) return;
    suspended_ = true;
    Emit(KeyReportsOff + cursorReset_);
    attrset(A_NORMAL);
    curs_set(1);
    DiscardTypeahead();
    endwin();
    // Cleared last, so a signal during the steps above still restores the terminal.
    restoreData.active = 0;
}

} // namespace

std::unique_ptr<Presenter> StartTerminalPresenter() {
    return std::make_unique<TerminalPresenter>();
}

} // namespace oak
