// The preview tool on a real terminal: tmux runs oak-preview on a small
// resource file and on the program's own, and the test reads the pane back,
// characters and colours.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal_presenter.h"
#include "rescomp/rescomp.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

const char* const LookDialog = R"(
dialog "LOOK.DLG"
  title  "Look"
  at     5 10
  size   12 50
  scheme oak
  checkbox id=1 at=2,3 text="|Ticked" key=Alt-K on
  checkbox id=2 at=3,3 text="|Plain" key=Alt-P
  radio    id=3 at=5,3 text="|One" radiogroup=1 on
  radio    id=4 at=6,3 text="T|wo" radiogroup=1
  dropdown id=5 at=8,3 size=6,20
  button   id=9999 at=9,30 width=10 text="|Close" key=Alt-C
end
)";

struct Cell {
    std::string text; // one character, UTF-8
    int fg = -1;      // ANSI colour 0-15, -1 for the default
    int bg = -1;
};
using Pane = std::vector<std::vector<Cell>>;

// Reads tmux's "capture-pane -e" output: text with SGR colour sequences.
Pane ParsePane(const std::string& captured) {
    Pane pane;
    std::vector<Cell> row;
    int fg = -1, bg = -1;
    for (std::size_t i = 0; i < captured.size();) {
        const unsigned char c = static_cast<unsigned char>(captured[i]);
        if (c == '\n') {
            pane.push_back(row);
            row.clear();
            ++i;
            continue;
        }
        if (c == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
            const std::size_t end = captured.find('m', i);
            if (end == std::string::npos) break;
            std::vector<int> codes;
            std::string params = captured.substr(i + 2, end - i - 2);
            std::size_t at = 0;
            do {
                const std::size_t next = params.find(';', at);
                const std::string part = params.substr(at, next - at);
                codes.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
                at = next == std::string::npos ? next : next + 1;
            } while (at != std::string::npos);
            for (std::size_t k = 0; k < codes.size(); ++k) {
                const int p = codes[k];
                if (p == 0)
                    fg = bg = -1;
                else if (p >= 30 && p <= 37)
                    fg = p - 30;
                else if (p >= 90 && p <= 97)
                    fg = p - 90 + 8;
                else if (p >= 40 && p <= 47)
                    bg = p - 40;
                else if (p >= 100 && p <= 107)
                    bg = p - 100 + 8;
                else if (p == 39)
                    fg = -1;
                else if (p == 49)
                    bg = -1;
                else if ((p == 38 || p == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
                    (p == 38 ? fg : bg) = codes[k + 2];
                    k += 2;
                }
            }
            i = end + 1;
            continue;
        }
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        row.push_back({captured.substr(i, length), fg, bg});
        i += length;
    }
    if (!row.empty()) pane.push_back(row);
    return pane;
}

const Cell& CellAt(const Pane& pane, int row, int col) {
    static const Cell none;
    if (row < 1 || static_cast<std::size_t>(row) > pane.size()) return none;
    const auto& line = pane[static_cast<std::size_t>(row - 1)];
    if (col < 1 || static_cast<std::size_t>(col) > line.size()) return none;
    return line[static_cast<std::size_t>(col - 1)];
}

std::string PaneText(const Pane& pane) {
    std::string text;
    for (const auto& line : pane) {
        for (const Cell& cell : line)
            text += cell.text;
        text += '\n';
    }
    return text;
}

std::string Glyph(int code) {
    std::string text;
    AppendUtf8(text, PresentedChar(code, true));
    return text;
}

struct CommandResult {
    int rc = -1;
    std::string output;
};

// Runs a shell command and collects its output and exit status.
CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Shell(const std::string& command) {
    return RunCommand(command).output;
}

// Single quotes for the shell.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string PreviewTool() {
    return std::string(OAK_BINARY_DIR) + "/tools/oak-preview";
}

// A private tmux server for one test. Every preview runs in a window of its
// own, and what follows the tool in that window marks its end, so that a
// crash shows at once instead of after the wait.
class Tmux {
public:
    // The longest wait for a screen; generous, for slow shared machines.
    static constexpr std::chrono::seconds Patience{60};
    // What is left running should the test itself die: the test's own limit.
    static constexpr const char* Linger = "sleep 300";

    // The server's socket lies in folder, and goes with it; a folder whose
    // path is too long for a socket gets a named server instead.
    explicit Tmux(const std::filesystem::path& folder) {
        const std::string path = (folder / "tmux.sock").string();
        if (path.size() < MaxSocketPath) {
            server_ = "-S " + Quoted(path);
        } else {
            const ::testing::TestInfo* test =
                ::testing::UnitTest::GetInstance()->current_test_info();
            server_ = "-L oak-preview-" + std::to_string(::getpid()) + "-" + test->name();
        }
        // A window that holds the session open while previews come and go.
        started_ = Run("new-session -d -x 80 -y 25 -s preview " + Quoted(Linger)).rc == 0;
    }
    ~Tmux() { Run("kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    bool Started() const { return started_; }

    // Starts oak-preview with arguments in a new window; false when tmux refused.
    bool Preview(const std::string& arguments) {
        ++runs_;
        const std::string command = "TERM=tmux-256color " + Quoted(PreviewTool()) + " " +
                                    arguments + "; echo " + EndMark() + "$?; exec " + Linger;
        const CommandResult opened =
            Run("new-window -d -P -F '#{pane_id}' -t preview: " + Quoted(command));
        pane_ = opened.output.substr(0, opened.output.find('\n'));
        return opened.rc == 0 && !pane_.empty();
    }
    void Close() {
        if (!pane_.empty()) Run("kill-pane -t " + Quoted(pane_));
        pane_.clear();
    }
    void SendKeys(const std::string& keys) { Run("send-keys -t " + Quoted(pane_) + " " + keys); }

    // Polls the pane until ready holds for its text and the screen has settled,
    // or the preview has ended, or the patience runs out.
    template <typename Ready> Pane WaitFor(Ready ready) {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        std::string last;
        for (;;) {
            const std::string captured = Capture();
            const std::string text = PaneText(ParsePane(captured));
            const bool done = ready(text);
            if ((done && captured == last) || (!done && Ended(text)) ||
                std::chrono::steady_clock::now() > deadline) {
                return ParsePane(captured);
            }
            last = done ? captured : std::string();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The exit status of the preview, once it has ended; -1 while it runs.
    int ExitStatus(const std::string& text) const {
        const std::size_t at = text.find(EndMark());
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + EndMark().size());
    }
    bool Ended(const std::string& text) const { return ExitStatus(text) >= 0; }
    Pane WaitForEnd() {
        return WaitFor([&](const std::string& text) { return Ended(text); });
    }

private:
    CommandResult Run(const std::string& arguments) const {
        return RunCommand("timeout 30 tmux -f /dev/null " + server_ + " " + arguments + " 2>&1");
    }
    std::string Capture() const { return Run("capture-pane -p -e -N -t " + Quoted(pane_)).output; }
    std::string EndMark() const { return "preview " + std::to_string(runs_) + " ended rc="; }

    static constexpr std::size_t MaxSocketPath = 100;

    std::string server_;
    std::string pane_;
    int runs_ = 0;
    bool started_ = false;
};

class PreviewInTmux : public ::testing::Test {
protected:
    test::TempStore store;
    std::unique_ptr<Tmux> tmux;

    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        ASSERT_TRUE(std::filesystem::exists(PreviewTool())) << "build oak-preview first";
        tmux = std::make_unique<Tmux>(store.Path());
        ASSERT_TRUE(tmux->Started()) << "tmux did not start";
    }

    // Starts the preview of entry and returns the pane once ready holds.
    template <typename Ready>
    Pane Open(const std::string& resFile, const std::string& entry, Ready ready) {
        EXPECT_TRUE(tmux->Preview(Quoted(resFile) + " " + Quoted(entry))) << entry;
        return tmux->WaitFor(ready);
    }
    // Sends keys (tmux key names) and returns the pane once it satisfies ready.
    template <typename Ready> Pane SendKeys(const std::string& keys, Ready ready) {
        tmux->SendKeys(keys);
        return tmux->WaitFor(ready);
    }
};

bool Shows(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

TEST_F(PreviewInTmux, DrawsFramesShadowsAndTheToolkitPictures) {
    const rescomp::BuildResult built = rescomp::Compile(
        {{"schemes.res.txt", test::ResourceSource("schemes.res.txt")}, {"look", LookDialog}});
    ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors.front());
    std::ofstream(store.Path() / "LOOK.RES", std::ios::binary) << built.bytes;

    const Pane pane = Open((store.Path() / "LOOK.RES").string(), "Look.DLG",
                           [](const std::string& p) { return Shows(p, "ends the preview"); });
    ASSERT_TRUE(Shows(PaneText(pane), "Look")) << PaneText(pane);
    ASSERT_GE(pane.size(), 18u);
    auto at = [&](int row, int col) -> const Cell& { return CellAt(pane, row, col); };
    auto pair = [&](int row, int col) { return at(row, col).text + at(row, col + 1).text; };

    // The thin frame of the dialog (row 5, column 10, 12 x 50).
    EXPECT_EQ(at(6, 10).text, Glyph(216));
    EXPECT_EQ(at(6, 59).text, Glyph(212));
    EXPECT_EQ(at(16, 10).text, Glyph(215));
    EXPECT_EQ(at(16, 59).text, Glyph(213));
    EXPECT_EQ(at(16, 30).text, Glyph(214));
    // Its shadow: dark grey on black right of it and under it; the backdrop
    // beyond stays white on dark grey.
    for (const auto& [row, col] :
         {std::pair{6, 60}, std::pair{6, 61}, std::pair{17, 12}, std::pair{17, 40}}) {
        EXPECT_EQ(at(row, col).bg, AnsiColour(0)) << row << "," << col;
        EXPECT_EQ(at(row, col).fg, AnsiColour(8)) << row << "," << col;
    }
    EXPECT_EQ(at(6, 62).bg, AnsiColour(8));

    // Check boxes, radio buttons and the drop-down button as look-alikes.
    EXPECT_EQ(pair(7, 13), Glyph(7) + Glyph(8));
    EXPECT_EQ(pair(8, 13), Glyph(5) + Glyph(6));
    EXPECT_EQ(pair(10, 13), Glyph(3) + Glyph(4));
    EXPECT_EQ(pair(11, 13), Glyph(1) + Glyph(2));
    EXPECT_EQ(pair(13, 31), Glyph(28) + Glyph(29));

    // The colours of the scheme: window black on light grey, a check box
    // without the focus in the text colour, the drop-down black on cyan.
    EXPECT_EQ(at(7, 40).bg, AnsiColour(7));
    EXPECT_EQ(at(8, 13).fg, AnsiColour(0));
    EXPECT_EQ(at(8, 13).bg, AnsiColour(7));
    EXPECT_EQ(at(13, 14).bg, AnsiColour(3));
    EXPECT_EQ(at(13, 14).fg, AnsiColour(0));

    // The pushed button's shadow characters.
    EXPECT_EQ(at(14, 50).text, Glyph(220));
    EXPECT_EQ(at(15, 41).text, Glyph(223));

    // Keys work: Space unticks the focused check box; Esc ends the preview.
    const std::string unticked = Glyph(5) + Glyph(6) + " Ticked";
    const Pane after = SendKeys("Space", [&](const std::string& p) { return Shows(p, unticked); });
    EXPECT_EQ(CellAt(after, 7, 13).text + CellAt(after, 7, 14).text, Glyph(5) + Glyph(6));
    tmux->SendKeys("Escape");
    const std::string ended = PaneText(tmux->WaitForEnd());
    EXPECT_EQ(tmux->ExitStatus(ended), 0) << ended;
    EXPECT_FALSE(Shows(ended, "Look")) << ended;
}

// The entries of the program's own resource file, as the tool lists them.
std::vector<std::string> ListedEntries(const std::string& resFile) {
    std::istringstream listing(Shell(Quoted(PreviewTool()) + " " + Quoted(resFile)));
    std::vector<std::string> names;
    std::string name, rest;
    while (listing >> name && std::getline(listing, rest))
        names.push_back(name);
    return names;
}

std::string Trimmed(const std::string& text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Every dialog of the built resource file opens in the preview and shows its
// title, its frame in the window colour and its shadow; Esc ends it cleanly.
// The menus open with their bar.
TEST_F(PreviewInTmux, OpensEveryMenuAndDialogOfTheProgramsResourceFile) {
    const std::string resFile = std::string(OAK_BINARY_DIR) + "/oakleaf.RES";
    ASSERT_TRUE(std::filesystem::exists(resFile)) << resFile;
    ASSERT_TRUE(OpenResourceFile(resFile));
    int opened = 0;
    for (const std::string& name : ListedEntries(resFile)) {
        const bool menu = name.ends_with(".MNU");
        if (!menu && !name.ends_with(".DLG")) continue;
        SCOPED_TRACE(name);
        ++opened;
        const Pane pane = Open(resFile, name, [&](const std::string& p) {
            return Shows(p, name + ":") && (menu || Shows(p, "ends the preview"));
        });
        const std::string text = PaneText(pane);
        ASSERT_EQ(tmux->ExitStatus(text), -1) << text;
        if (!menu) {
            const DialogHeader dlg = LoadDialogRecords(name).header;
            const int top = dlg.Row, left = dlg.Col;
            const int bottom = top + dlg.Height - 1, right = left + dlg.Width - 1;
            const std::string title = Trimmed(dlg.Title);
            std::string titleRow;
            for (int col = left; col <= right; ++col)
                titleRow += CellAt(pane, top, col).text;
            EXPECT_TRUE(Shows(titleRow, title)) << text;
            EXPECT_EQ(CellAt(pane, top + 1, left).text, Glyph(216)) << text;
            EXPECT_EQ(CellAt(pane, bottom, left).text, Glyph(215)) << text;
            EXPECT_EQ(CellAt(pane, bottom, right).text, Glyph(213)) << text;
            EXPECT_EQ(CellAt(pane, bottom, left + 1).text, Glyph(214)) << text;
            EXPECT_EQ(CellAt(pane, bottom, left + 1).fg, AnsiColour(dlg.WindowAttr & 0x0F));
            EXPECT_EQ(CellAt(pane, bottom, left + 1).bg, AnsiColour(dlg.WindowAttr >> 4));
            if (right + 1 <= ScreenCols) {
                EXPECT_EQ(CellAt(pane, top + 1, right + 1).bg, AnsiColour(0)) << text;
                EXPECT_EQ(CellAt(pane, top + 1, right + 1).fg, AnsiColour(8)) << text;
            }
            if (bottom + 1 < ScreenRows) {
                EXPECT_EQ(CellAt(pane, bottom + 1, left + 2).bg, AnsiColour(0)) << text;
            }
        }
        tmux->SendKeys("Escape");
        const std::string ended = PaneText(tmux->WaitForEnd());
        EXPECT_EQ(tmux->ExitStatus(ended), 0) << ended;
        tmux->Close();
    }
    EXPECT_GE(opened, 2);
}

TEST(PreviewTool, ListsTheEntriesWithoutANameAndRefusesWhatItCannotShow) {
    test::TempStore store;
    const rescomp::BuildResult built = rescomp::Compile(
        {{"schemes.res.txt", test::ResourceSource("schemes.res.txt")}, {"look", LookDialog}});
    ASSERT_TRUE(built.ok);
    ASSERT_TRUE(std::filesystem::exists(PreviewTool())) << "build oak-preview first";
    const std::string resFile = (store.Path() / "LOOK.RES").string();
    const std::string cutFile = (store.Path() / "CUT.RES").string();
    std::ofstream(resFile, std::ios::binary) << built.bytes;
    std::ofstream(cutFile, std::ios::binary) << built.bytes.substr(0, built.bytes.size() - 10);
    EXPECT_EQ(ListedEntries(resFile), std::vector<std::string>{"LOOK.DLG"});

    // None of these takes over the terminal: each ends at once with status 2.
    struct Case {
        std::string arguments;
        std::string message;
    };
    for (const Case& c : {
             Case{Quoted(resFile) + " NONE.DLG", "no menu or dialog named NONE.DLG"},
             Case{Quoted(resFile) + " OAK-TIPS.LST", "no menu or dialog named OAK-TIPS.LST"},
             Case{Quoted(OAK_SOURCE_DIR "/CMakeLists.txt") + " LOOK.DLG", "is not a resource file"},
             Case{Quoted(cutFile), "is damaged"},
             Case{Quoted(cutFile) + " LOOK.DLG", "is damaged"},
             Case{Quoted(store.Path() / "NONE.RES") + " LOOK.DLG", "is not a resource file"},
         }) {
        const CommandResult refused =
            RunCommand(Quoted(PreviewTool()) + " " + c.arguments + " 2>&1 </dev/null");
        EXPECT_TRUE(Shows(refused.output, c.message)) << c.arguments << ": " << refused.output;
        EXPECT_EQ(refused.rc, 2) << c.arguments;
    }
}

} // namespace
} // namespace oak
