// The preview tool on a real terminal: tmux runs oak-preview on a small
// resource file and the test reads the pane back, characters and colours.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal_presenter.h"
#include "rescomp/rescomp.h"
#include "support/temp_store.h"
#include "toolkit_resources.h"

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

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

class PreviewInTmux : public ::testing::Test {
protected:
    test::TempStore store;
    std::string tmux;

    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        tmux = "tmux -L oak-preview-test-" + std::to_string(::getpid()) + " ";
    }
    void TearDown() override {
        if (!tmux.empty()) Shell(tmux + "kill-server 2>/dev/null");
    }

    // Starts the preview of entry and returns the pane once its title shows.
    Pane Open(const std::string& resFile, const std::string& entry, const std::string& title) {
        const std::string tool = std::string(OAK_BINARY_DIR) + "/tools/oak-preview";
        EXPECT_TRUE(std::filesystem::exists(tool)) << "build oak-preview first";
        Shell(tmux + "new-session -d -x 80 -y 25 \"TERM=tmux-256color '" + tool + "' '" +
              (store.Path() / resFile).string() + "' " + entry + "; sleep 30\"");
        return WaitFor(
            [&](const std::string& pane) { return pane.find(title) != std::string::npos; });
    }
    // Sends keys (tmux key names) and returns the pane once it satisfies ready.
    template <typename Ready> Pane SendKeys(const std::string& keys, Ready ready) {
        Shell(tmux + "send-keys " + keys);
        return WaitFor(ready);
    }
    template <typename Ready> Pane WaitFor(Ready ready) {
        std::string captured;
        for (int attempt = 0; attempt < 200; ++attempt) {
            captured = Shell(tmux + "capture-pane -p -e -N");
            if (ready(PaneText(ParsePane(captured)))) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ParsePane(captured);
    }
};

TEST_F(PreviewInTmux, DrawsFramesShadowsAndTheToolkitPictures) {
    const rescomp::BuildResult built = rescomp::Compile(
        {{"schemes.res.txt", test::ResourceSource("schemes.res.txt")}, {"look", LookDialog}});
    ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors.front());
    std::ofstream(store.Path() / "LOOK.RES", std::ios::binary) << built.bytes;

    const Pane pane = Open("LOOK.RES", "Look.DLG", "Look");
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
    const Pane after = SendKeys(
        "Space", [&](const std::string& p) { return p.find(unticked) != std::string::npos; });
    EXPECT_EQ(CellAt(after, 7, 13).text + CellAt(after, 7, 14).text, Glyph(5) + Glyph(6));
    const Pane ended = SendKeys(
        "Escape", [](const std::string& p) { return p.find("Look") == std::string::npos; });
    EXPECT_EQ(PaneText(ended).find("Look"), std::string::npos);
}

TEST_F(PreviewInTmux, ListsTheEntriesWithoutAName) {
    const rescomp::BuildResult built = rescomp::Compile(
        {{"schemes.res.txt", test::ResourceSource("schemes.res.txt")}, {"look", LookDialog}});
    ASSERT_TRUE(built.ok);
    std::ofstream(store.Path() / "LOOK.RES", std::ios::binary) << built.bytes;
    const std::string tool = std::string(OAK_BINARY_DIR) + "/tools/oak-preview";
    const std::string listing =
        Shell("'" + tool + "' '" + (store.Path() / "LOOK.RES").string() + "'");
    EXPECT_NE(listing.find("LOOK.DLG"), std::string::npos) << listing;
    const std::string refused = Shell("'" + tool + "' '" + (store.Path() / "LOOK.RES").string() +
                                      "' NONE.DLG 2>&1; echo rc=$?");
    EXPECT_NE(refused.find("no menu or dialog named NONE.DLG"), std::string::npos) << refused;
    EXPECT_NE(refused.find("rc=2"), std::string::npos) << refused;
}

} // namespace
} // namespace oak
