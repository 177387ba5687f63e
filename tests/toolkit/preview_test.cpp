// The preview tool on a real terminal: tmux runs oak-preview on a small
// resource file and on the program's own, and the test reads the pane back,
// characters and colours.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal_presenter.h"
#include "rescomp/rescomp.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "support/tmux_session.h"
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

using Cell = test::ScreenCell;
using Pane = test::ScreenCells;
using test::CellAt;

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

using test::CommandResult;
using test::Quoted;
using test::RunCommand;

std::string Shell(const std::string& command) {
    return RunCommand(command).output;
}

std::string PreviewTool() {
    return std::string(OAK_BINARY_DIR) + "/tools/oak-preview";
}

// Previews on a private tmux server. Every preview runs in a window of its
// own, and what follows the tool in that window marks its end, so that a
// crash shows at once instead of after the wait.
class Previews {
public:
    // The longest wait for a screen; generous, for slow shared machines.
    static constexpr std::chrono::seconds Patience{60};
    // What is left running should the test itself die: the test's own limit.
    static constexpr const char* Linger = "sleep 300";

    // A window that holds the session open while previews come and go.
    Previews() : session_({.name = "preview", .command = Linger}) {}

    bool Started() const { return session_.Started(); }

    // Starts oak-preview with arguments in a new window; false when tmux refused.
    bool Preview(const std::string& arguments) {
        ++runs_;
        const std::string command = "TERM=tmux-256color " + Quoted(PreviewTool()) + " " +
                                    arguments + "; echo " + EndMark() + "$?; exec " + Linger;
        const CommandResult opened =
            session_.Run("new-window -d -P -F '#{pane_id}' -t preview: " + Quoted(command));
        pane_ = opened.output.substr(0, opened.output.find('\n'));
        return opened.rc == 0 && !pane_.empty();
    }
    void Close() {
        if (!pane_.empty()) session_.Run("kill-pane -t " + Quoted(pane_));
        pane_.clear();
    }
    void SendKeys(const std::string& keys) { session_.Press(keys, pane_); }

    // Polls the pane until ready holds for its text and the screen has settled,
    // or the preview has ended, or the patience runs out.
    template <typename Ready> Pane WaitFor(Ready ready) {
        std::string captured, last;
        test::WaitFor(
            [&] {
                captured = session_.ColourScreen(pane_);
                const std::string text = PaneText(test::ParseColourScreen(captured));
                const bool done = ready(text);
                if ((done && captured == last) || (!done && Ended(text))) return true;
                last = done ? captured : std::string();
                return false;
            },
            Patience, std::chrono::milliseconds(50));
        return test::ParseColourScreen(captured);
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
    std::string EndMark() const { return "preview " + std::to_string(runs_) + " ended rc="; }

    test::TmuxSession session_;
    std::string pane_;
    int runs_ = 0;
};

class PreviewInTmux : public ::testing::Test {
protected:
    test::TempStore store;
    std::unique_ptr<Previews> tmux;

    void SetUp() override {
        if (!test::TmuxInstalled()) GTEST_SKIP() << "no tmux";
        ASSERT_TRUE(std::filesystem::exists(PreviewTool())) << "build oak-preview first";
        tmux = std::make_unique<Previews>();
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
