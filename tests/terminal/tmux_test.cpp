// Runs oak-keyprobe and the program itself inside a detached tmux session of
// 80 x 25, types keys with send-keys and reads the screen back with
// capture-pane. Every test has its own tmux server on a private socket, and
// every wait polls the screen for what it expects, so that tests can run side
// by side on a slow machine.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal_presenter.h"
#include "shell/startup.h"
#include "support/tmux_session.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

using test::Quoted;
using test::ReadFile;
using test::TmuxInstalled;
using test::WaitFor;

// The size of a growing file once it has stopped growing (0 if it never appears).
std::uintmax_t SettledSize(const fs::path& path) {
    std::uintmax_t last = 0;
    WaitFor([&] {
        std::error_code error;
        std::uintmax_t now = fs::file_size(path, error);
        if (error) return false;
        bool settled = now > 0 && now == last;
        last = now;
        return settled;
    });
    return last;
}

std::string ProbePath() {
    return std::string(OAK_BINARY_DIR) + "/tools/oak-keyprobe";
}

// The screen rows as lists of UTF-8 characters.
std::vector<std::vector<std::string>> Cells(const std::string& screen) {
    std::vector<std::vector<std::string>> rows(1);
    for (std::size_t i = 0; i < screen.size();) {
        if (screen[i] == '\n') {
            rows.emplace_back();
            ++i;
            continue;
        }
        auto lead = static_cast<unsigned char>(screen[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        rows.back().push_back(screen.substr(i, length));
        i += length;
    }
    return rows;
}

// The cell at (row, col) counted from 1; an empty cell where the capture
// has none.
template <typename Cell> Cell CellAt(const std::vector<std::vector<Cell>>& rows, int row, int col) {
    if (row < 1 || col < 1 || static_cast<std::size_t>(row) > rows.size()) return Cell{};
    const auto& cells = rows[static_cast<std::size_t>(row) - 1];
    return static_cast<std::size_t>(col) > cells.size() ? Cell{}
                                                        : cells[static_cast<std::size_t>(col) - 1];
}

// The colours of a cell as capture-pane reports them (ANSI numbering).
using Colours = std::pair<int, int>;
Colours ColoursAt(const test::ScreenCells& rows, int row, int col) {
    const test::ScreenCell& cell = test::CellAt(rows, row, col);
    return {cell.fg, cell.bg};
}

// The bytes the process has read so far, -1 when the system does not say.
long BytesRead(const std::string& pid) {
    std::string io = ReadFile("/proc/" + pid + "/io");
    auto at = io.find("rchar: ");
    return at == std::string::npos ? -1 : std::atol(io.c_str() + at + 7);
}

// True while the process runs (a process that has ended but is not yet
// reaped counts as ended).
bool Running(const std::string& pid) {
    std::string stat = ReadFile("/proc/" + pid + "/stat");
    auto state = stat.rfind(") ");
    return state != std::string::npos && stat.size() > state + 2 && stat[state + 2] != 'Z';
}

// A shell in tmux that starts programs and checks the terminal after them.
class InTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        tmux = std::make_unique<test::TmuxSession>(test::TmuxSession::Options{
            .name = "t",
            .command = "env TERM=tmux-256color LC_ALL=C.UTF-8 ESCDELAY=25 PS1='$ ' sh",
            .escapeTimeMs = 10});
        if (!tmux->Started())
            GTEST_SKIP() << "tmux cannot start a session here (no pseudo-terminals?)";
        // On a busy machine the first prompt can be lost while the pane starts;
        // an Enter asks the shell for a new one.
        if (!tmux->ScreenHas("$", std::chrono::seconds(5))) tmux->Press("Enter");
        ASSERT_TRUE(tmux->ScreenHas("$")) << tmux->Screen() << tmux->Output("list-windows");
    }

    // Runs script (shell commands ending in exec of the program) with the
    // given TERM, the program's process id written to a file, and waits
    // until the screen shows ready.
    void Start(const std::string& script, const std::string& ready,
               const std::string& term = "tmux-256color") {
        std::string pid = Quoted(tmux->File("pid").string());
        tmux->Type("clear; TERM=" + term + " sh -c " + Quoted("echo $$ > " + pid + "; " + script));
        tmux->Press("Enter");
        ASSERT_TRUE(tmux->ScreenHas(ready)) << tmux->Screen();
        pid_ = ReadFile(tmux->File("pid"));
        while (!pid_.empty() && pid_.back() == '\n')
            pid_.pop_back();
    }

    void Signal(const char* signal) const {
        ASSERT_FALSE(pid_.empty());
        std::string kill = std::string("kill -") + signal + " " + pid_;
        ASSERT_EQ(std::system(kill.c_str()), 0);
    }

    // Once the program has ended, the shell records the terminal modes and
    // says DONE, which it can only do when the terminal takes lines again.
    // Before that, cat records a typed line with a Ctrl-Tab in it: with the
    // extended key reports switched off again, tmux sends nothing for it (or
    // a plain Tab), no escape sequence.
    void ExpectTerminalRestored(const std::string& goneText) {
        ASSERT_TRUE(WaitFor([&] { return tmux->Format("#{alternate_on}") == "0"; }));
        tmux->Type("cat -v > " + Quoted(tmux->File("typed").string()));
        tmux->Press("Enter");
        tmux->Press("C-Tab");
        tmux->Type("x");
        tmux->Press("Enter");
        tmux->Press("C-d");
        std::string stty = Quoted(tmux->File("stty").string());
        tmux->Type("stty -a > " + stty + "; echo DO''NE");
        tmux->Press("Enter");
        ASSERT_TRUE(tmux->ScreenHas("DONE")) << tmux->Screen();
        std::string typed = ReadFile(tmux->File("typed"));
        EXPECT_TRUE(typed == "x\n" || typed == "\tx\n") << typed;
        std::string modes = ReadFile(tmux->File("stty"));
        EXPECT_NE(modes.find(" echo "), std::string::npos) << modes << tmux->Screen();
        EXPECT_NE(modes.find(" icanon "), std::string::npos) << modes;
        EXPECT_NE(modes.find(" icrnl "), std::string::npos) << modes;
        EXPECT_EQ(tmux->Format("#{cursor_flag}"), "1");
        EXPECT_EQ(tmux->Format("#{alternate_on}"), "0");
        EXPECT_EQ(tmux->Screen().find(goneText), std::string::npos);
    }

    std::unique_ptr<test::TmuxSession> tmux;
    std::string pid_;
};

class KeyprobeInTmux : public InTmux {
protected:
    void SetUp() override {
        InTmux::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(fs::exists(ProbePath())) << ProbePath() << " is not built";
    }

    void StartProbe(const std::string& options = "", const std::string& term = "tmux-256color") {
        keys = 0;
        Start("exec " + ProbePath() + " " + options, "Key 0: -", term);
    }

    // The code the probe shows for the next key, -1 when none shows.
    int CodeOf(const std::string& key, bool literal = false) {
        ++keys;
        if (literal)
            tmux->Type(key);
        else
            tmux->Press(key);
        std::string label = "Key " + std::to_string(keys) + ": ";
        if (!tmux->ScreenHas(label)) return -1;
        std::string screen = tmux->Screen();
        return std::atoi(screen.c_str() + screen.find(label) + label.size());
    }

    void ExpectTerminalRestored() { InTmux::ExpectTerminalRestored("Oakleaf key probe"); }

    int keys = 0;
};

// tmux decodes keys for the terminal type of the pane; with xterm-256color
// and screen-256color the terminal library leaves Home, End and the Ctrl keys
// undecoded, and the program's own sequence parser takes them.
TEST_F(KeyprobeInTmux, KeysReachGetKeyAsTheCodesOfTheKeyTable) {
    struct Case {
        const char* key;
        int code;
    };
    const Case cases[] = {
        {"Up", 187},     {"Down", 195},    {"Left", 190},    {"Right", 192},   {"Home", 186},
        {"End", 194},    {"PPage", 188},   {"NPage", 196},   {"IC", 197},      {"DC", 198},
        {"F1", 174},     {"F5", 178},      {"F10", 183},     {"BTab", 130},    {"M-r", 134},
        {"M-q", 131},    {"M-a", 145},     {"M-z", 159},     {"M-m", 165},     {"C-Up", 154},
        {"C-Down", 155}, {"C-IC", 156},    {"C-DC", 157},    {"C-End", 232},   {"C-NPage", 233},
        {"C-Home", 234}, {"C-PPage", 247}, {"C-Left", 230},  {"C-Right", 231}, {"Tab", 9},
        {"BSpace", 8},   {"Enter", 13},    {"Escape", 27},   {"C-a", 1},       {"x", 'x'},
        {"C-Enter", 30}, {"C-Tab", 158},   {"C-BSpace", 28}, {"M-Tab", 166},
    };
    for (const char* term : {"tmux-256color", "xterm-256color", "screen-256color"}) {
        SCOPED_TRACE(term);
        StartProbe("", term);
        for (const auto& c : cases) {
            int code = CodeOf(c.key);
            ASSERT_NE(code, -1) << c.key << " never reached the program\n" << tmux->Screen();
            EXPECT_EQ(code, c.code) << c.key;
        }
        // A letter outside the fields' characters is no key: the next key is Esc.
        tmux->Type("é");
        EXPECT_EQ(CodeOf("Escape"), 27);
        tmux->Press("Escape"); // the second Esc in a row ends the probe
        ASSERT_TRUE(WaitFor([&] { return tmux->Format("#{alternate_on}") == "0"; }));
    }
}

TEST_F(KeyprobeInTmux, DoubleQuoteIsSwallowedAndMacrosReplay) {
    StartProbe();
    tmux->Type("\"");
    EXPECT_EQ(CodeOf("k"), 'k');
    tmux->Press("C-F7");
    EXPECT_EQ(CodeOf("a"), 'a');
    EXPECT_EQ(CodeOf("F2"), 175);
    tmux->Press("C-F7");
    tmux->Press("C-F8");
    // The replayed keys come without a wait in between; the history shows both.
    EXPECT_TRUE(tmux->ScreenHas("Key 5: 175")) << tmux->Screen();
    EXPECT_TRUE(tmux->ScreenHas("Last: 107 97 175 97 175 ")) << tmux->Screen();
}

TEST_F(KeyprobeInTmux, FramesShadowsAndGlyphLookAlikesShowInTheirColours) {
    StartProbe();
    auto rows = Cells(tmux->Screen());
    ASSERT_GE(rows.size(), 25u);
    struct Shown {
        int row, col;
        const char* ch;
    };
    const Shown frame[] = {
        // Double frame of the key window (rows 3-12, columns 3-44); its top row holds the title.
        {12, 3, "╚"},
        {12, 44, "╝"},
        {7, 3, "║"},
        // Dialog style: solid top, thin frame elsewhere (rows 3-12, columns 51-79).
        {3, 51, "█"},
        {3, 79, "█"},
        {6, 51, "│"},
        {6, 79, "│"},
        {12, 51, "└"},
        {12, 65, "─"},
        {12, 79, "┘"},
        // The shadow keeps the characters beneath it.
        {6, 80, "░"},
    };
    for (const auto& c : frame)
        EXPECT_EQ(CellAt(rows, c.row, c.col), c.ch) << "row " << c.row << ", column " << c.col;
    std::string screen = tmux->Screen();
    for (const char* text : {"☐  check box off", "☒  check box on", "○  radio off", "◉  radio on",
                             "[↓ drop-down", "√ check mark  © sign"})
        EXPECT_NE(screen.find(text), std::string::npos) << text;

    auto colours = test::ParseColourScreen(tmux->ColourScreen());
    const Colours shadow{8, 0}; // dark grey on black
    const Colours desk{7, 4};   // light grey on blue (PC 0x17)
    struct Case {
        int row, col;
        Colours colours;
    };
    const Case cases[] = {
        {1, 1, {15, 12}}, // white on light blue (PC 0x9F)
        {2, 1, desk},
        {6, 5, {15, 4}}, // the key window, PC 0x1F
        {6, 60, {0, 7}}, // the glyph window, PC 0x70
        // Key window: two shadow columns (45, 46) and the shadow row from column 5 to 46.
        {3, 45, desk},
        {4, 45, shadow},
        {12, 46, shadow},
        {12, 47, desk},
        {13, 4, desk},
        {13, 5, shadow},
        {13, 46, shadow},
        {13, 47, desk},
        // Glyph window ends on column 79: one shadow column, its row shortened to end on 80.
        {4, 80, shadow},
        {13, 52, desk},
        {13, 53, shadow},
        {13, 80, shadow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColoursAt(colours, c.row, c.col), c.colours)
            << "row " << c.row << ", column " << c.col;
}

TEST_F(KeyprobeInTmux, MovingTheHighlightSendsOnlyTheChangedCells) {
    fs::path log = tmux->File("output");
    tmux->Run("pipe-pane -t t -o " + Quoted("cat >> " + Quoted(log.string())));
    StartProbe();
    std::uintmax_t startUp = SettledSize(log);

    tmux->Run("pipe-pane -t t");
    fs::remove(log);
    tmux->Run("pipe-pane -t t -o " + Quoted("cat >> " + Quoted(log.string())));
    EXPECT_EQ(CodeOf("Down"), 195);
    std::uintmax_t move = SettledSize(log);
    tmux->Run("pipe-pane -t t");
    EXPECT_GT(startUp, 4000u);
    EXPECT_LT(move, 600u) << ReadFile(log);
    EXPECT_EQ(ReadFile(log).find("\x1b[2J"), std::string::npos) << "no clearing redraw";
    auto colours = test::ParseColourScreen(tmux->ColourScreen());
    EXPECT_EQ(ColoursAt(colours, 17, 11).second, 7) << "the highlight is on the second line";
    EXPECT_EQ(ColoursAt(colours, 16, 11).second, 6);
}

TEST_F(KeyprobeInTmux, CursorShapesDifferForOverwriteAndInsert) {
    fs::path log = tmux->File("output");
    tmux->Run("pipe-pane -t t -o " + Quoted("cat >> " + Quoted(log.string())));
    StartProbe();
    EXPECT_EQ(CodeOf("IC"), 197); // the probe switches to the insert shape
    EXPECT_EQ(CodeOf("x"), 'x');
    SettledSize(log);
    tmux->Run("pipe-pane -t t");
    std::string output = ReadFile(log);
    auto underline = output.find("\x1b[4 q");
    auto block = output.find("\x1b[2 q");
    ASSERT_NE(underline, std::string::npos);
    ASSERT_NE(block, std::string::npos);
    EXPECT_LT(underline, block);
    EXPECT_EQ(tmux->Format("#{cursor_flag}"), "1");
}

// Alt as an Esc prefix and modifyOtherKeys go on at the start and are given
// back at the end.
TEST_F(KeyprobeInTmux, KeyReportsAreSwitchedOnAndBackOff) {
    fs::path log = tmux->File("output");
    tmux->Run("pipe-pane -t t -o " + Quoted("cat >> " + Quoted(log.string())));
    StartProbe();
    tmux->Press("Escape");
    tmux->Press("Escape");
    ExpectTerminalRestored();
    SettledSize(log);
    tmux->Run("pipe-pane -t t");
    std::string output = ReadFile(log);
    struct Report {
        const char* on;
        const char* off;
    };
    for (auto [on, off] :
         {Report{"\x1b[?1036h", "\x1b[?1036r"}, Report{"\x1b[>4;1m", "\x1b[>4m"}}) {
        auto first = output.find(on);
        auto last = output.rfind(off);
        ASSERT_NE(first, std::string::npos) << on + 1;
        ASSERT_NE(last, std::string::npos) << off + 1;
        EXPECT_LT(first, last) << on + 1;
        EXPECT_EQ(output.find(on, last), std::string::npos) << on + 1 << " again after the end";
    }
}

TEST_F(KeyprobeInTmux, ASmallTerminalShowsANoticeUntilItIsLargeEnough) {
    StartProbe();
    tmux->Run("resize-window -t t -x 60 -y 20");
    ASSERT_TRUE(tmux->ScreenHas("needs a terminal of 80 x 25")) << tmux->Screen();
    EXPECT_EQ(tmux->Screen().find("Oakleaf key probe"), std::string::npos);
    // Keys typed meanwhile do not reach the program. Its count of bytes read
    // shows when it has taken them (Down is three bytes, q one).
    long before = BytesRead(pid_);
    tmux->Press("Down");
    tmux->Type("q");
    if (before >= 0) {
        EXPECT_TRUE(WaitFor([&] { return BytesRead(pid_) >= before + 4; }));
    }
    EXPECT_TRUE(tmux->ScreenHas("needs a terminal of 80 x 25"));
    tmux->Run("resize-window -t t -x 80 -y 25");
    ASSERT_TRUE(tmux->ScreenHas("Oakleaf key probe")) << tmux->Screen();
    EXPECT_EQ(tmux->Screen().find("needs a terminal"), std::string::npos);
    EXPECT_EQ(CodeOf("Up"), 187);
}

TEST_F(KeyprobeInTmux, TerminalIsRestoredAfterANormalEnd) {
    StartProbe();
    tmux->Press("Escape");
    tmux->Press("Escape");
    ExpectTerminalRestored();
}

TEST_F(KeyprobeInTmux, TerminalIsRestoredAfterASignal) {
    for (const char* signal : {"TERM", "INT", "HUP", "SEGV"}) {
        SCOPED_TRACE(signal);
        StartProbe();
        Signal(signal);
        ExpectTerminalRestored();
    }
}

// Started in a session of its own, the probe gets no hang-up signal when the
// terminal closes; it still ends instead of waiting on a terminal that is gone.
TEST_F(KeyprobeInTmux, EndsWhenItsTerminalGoesAway) {
    if (std::system("command -v setsid >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setsid";
    std::string pid = Quoted(tmux->File("pid").string());
    Start("exec setsid sh -c " + Quoted("echo $$ > " + pid + "; exec " + ProbePath()), "Key 0: -");
    ASSERT_TRUE(Running(pid_)) << pid_;
    tmux->Run("kill-server");
    EXPECT_TRUE(WaitFor([&] { return !Running(pid_); }));
}

TEST_F(KeyprobeInTmux, TerminalIsRestoredAfterACrash) {
    StartProbe("--abort");
    tmux->Type("!");
    ExpectTerminalRestored();
}

const Colours WhiteOnLightBlue{15, 12}; // PC 0x9F
const Colours WhiteOnDarkGrey{15, 8};   // PC 0x8F

// The bottom line of the title screen as a terminal shows it: the notice,
// centred on the 80 columns, its circled-C sign (225) as the glyph start-up
// defines.
std::string TitleBottomLine() {
    std::string notice = TitleNoticeLine();
    std::string line = std::string((80 - notice.size()) / 2, ' ') + notice;
    line.resize(80, ' ');
    std::string shown;
    for (char c : line) {
        int code = static_cast<unsigned char>(c);
        AppendUtf8(shown, PresentedChar(code, code == 225));
    }
    return shown;
}

std::string Row(const test::ScreenCells& rows, int row) {
    std::string text;
    for (const auto& cell : rows[row - 1])
        text += cell.text;
    return text;
}

// The title screen exactly as start-up draws it, shown by the terminal presenter.
TEST_F(KeyprobeInTmux, TitleScreenShowsItsTextsInTheirColours) {
    Start("exec " + ProbePath() + " --title", "Tabletop");
    auto rows = test::ParseColourScreen(tmux->ColourScreen());
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(Row(rows, 1),
              std::string(27, ' ') + "** Oakleaf for Tabletop **" + std::string(27, ' '));
    EXPECT_EQ(Row(rows, 25), TitleBottomLine());
    for (int col : {1, 28, 53, 80})
        EXPECT_EQ(ColoursAt(rows, 1, col), WhiteOnLightBlue) << "row 1, column " << col;
    for (auto [row, col] : {std::pair{2, 1}, {12, 40}, {25, 1}, {25, 30}, {25, 80}})
        EXPECT_EQ(ColoursAt(rows, row, col), WhiteOnDarkGrey)
            << "row " << row << ", column " << col;
    tmux->Press("x");
    InTmux::ExpectTerminalRestored("Tabletop");
}

// The program itself, in a demo store.
class ProgramInTmux : public InTmux {
protected:
    void SetUp() override {
        InTmux::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const std::string& built :
             {ProgramPath(), std::string(OAK_BINARY_DIR) + "/oakleaf.RES", DemoStorePath()})
            ASSERT_TRUE(fs::exists(built)) << built << " is not built";
        store_ = tmux->File("store");
        std::string make = Quoted(DemoStorePath()) + " " + Quoted(store_.string()) + " >/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
    }

    static std::string ProgramPath() { return std::string(OAK_BINARY_DIR) + "/oakleaf"; }
    static std::string DemoStorePath() {
        return std::string(OAK_BINARY_DIR) + "/tools/oak-demo-store";
    }

    // Starts the program in folder with the tip of the day switched off.
    void StartProgram(const fs::path& folder, const std::string& ready) {
        Start("cd " + Quoted(folder.string()) + " && exec env TIPS=1 " + Quoted(ProgramPath()),
              ready);
    }

    fs::path store_;
};

// Over the title screen the main menu takes row 1 for its menu bar; the rest
// of the title screen stays beneath the program's windows.
TEST_F(ProgramInTmux, TitleScreenStaysBeneathTheMenuAndExitGivesTheShellBack) {
    StartProgram(store_, "Oakleaf V6.07 -- ");
    auto rows = test::ParseColourScreen(tmux->ColourScreen());
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(Row(rows, 25), TitleBottomLine());
    for (auto [row, col] : {std::pair{25, 1}, {25, 20}, {25, 80}, {20, 3}, {12, 70}})
        EXPECT_EQ(ColoursAt(rows, row, col), WhiteOnDarkGrey)
            << "row " << row << ", column " << col;
    // The menu starts in the Reports pull-down; moving right twice reaches
    // eXit and ends the program. The Enter typed after it is not left for
    // the shell (as a bare CR it would spoil the next command line).
    ASSERT_TRUE(tmux->ScreenHas("Weekly Report")) << tmux->Screen();
    tmux->Press("Right Right Enter");
    ExpectTerminalRestored("Oakleaf V6.07");
}

TEST_F(ProgramInTmux, TerminalIsRestoredWhenTheProgramIsSignalled) {
    for (const char* signal : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(signal);
        StartProgram(store_, "Oakleaf V6.07 -- ");
        Signal(signal);
        ExpectTerminalRestored("Oakleaf V6.07");
    }
}

// A store without its child folders ends in the fatal block, which waits for
// a key before the program ends.
TEST_F(ProgramInTmux, TerminalIsRestoredAfterTheFatalBlock) {
    fs::path bare = tmux->File("bare");
    fs::create_directories(bare);
    StartProgram(bare, "Requires Child Directories to run:");
    EXPECT_EQ(tmux->Format("#{alternate_on}"), "1");
    tmux->Press("Space");
    ExpectTerminalRestored("Requires Child Directories");
}

} // namespace
} // namespace oak
