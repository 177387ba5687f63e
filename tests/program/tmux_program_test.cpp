// The real oakleaf binary in a detached tmux session: the terminal presenter
// and the key decoding as a user meets them.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/temp_store.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class TmuxProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
        binary = OAK_BINARY_DIR "/oakleaf";
        ASSERT_TRUE(fs::exists(binary));
        ASSERT_TRUE(fs::exists(OAK_BINARY_DIR "/oakleaf.RES"));
        socket = "oak-test-" + std::to_string(getpid());
        ASSERT_EQ(Tmux("-f /dev/null new-session -d -s oak -x 80 -y 25 sh"), 0);
        Tmux("set -s escape-time 0");
        started = true;
    }
    void TearDown() override {
        if (started) Tmux("kill-server");
    }

    int Tmux(const std::string& args) const {
        return std::system(("tmux -L " + socket + " " + args + " >/dev/null 2>&1").c_str());
    }
    void Send(const std::string& keys) const { Tmux("send-keys -t oak " + keys); }
    std::string Pane() const { return Output("tmux -L " + socket + " capture-pane -p -t oak"); }

    // The pane with its colours, to notice a change that shows in colour only.
    std::string ColouredPane() const {
        return Output("tmux -L " + socket + " capture-pane -e -p -t oak");
    }

    // Polls the pane until shown(pane) holds; false when it has not after a
    // generous wait, long enough for a slow, busy machine.
    template <typename Test> bool PollPane(Test shown, bool coloured = false) const {
        for (int i = 0; i < 600; ++i) {
            if (shown(coloured ? ColouredPane() : Pane())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool WaitFor(const std::string& text) const {
        return PollPane(
            [&](const std::string& pane) { return pane.find(text) != std::string::npos; });
    }
    bool WaitGone(const std::string& text) const {
        return PollPane(
            [&](const std::string& pane) { return pane.find(text) == std::string::npos; });
    }
    bool SendUntilShown(const std::string& keys, const std::string& text) const {
        Send(keys);
        return WaitFor(text);
    }
    bool SendUntilGone(const std::string& keys, const std::string& text) const {
        Send(keys);
        return WaitGone(text);
    }
    // Sends keys once the pane has settled and waits until it, colours included,
    // differs from before: a lone Esc must be taken before the next key is
    // sent, or the two read as Alt.
    bool SendAndWaitForChange(const std::string& keys) const {
        std::string before; // two captures a poll apart must agree
        if (!PollPane(
                [&](const std::string& pane) {
                    const bool settled = pane == before;
                    before = pane;
                    return settled;
                },
                true))
            return false;
        Send(keys);
        return PollPane([&](const std::string& pane) { return pane != before; }, true);
    }

    // Starts the program in the store; the shell prints marker and the exit
    // status when it ends. tips is the value of TIPS, empty for none.
    void Start(const std::string& marker, const std::string& tips = "") const {
        const std::string env = tips.empty() ? "env -u TIPS" : "env TIPS=" + Quoted(tips);
        const std::string command = "cd " + Quoted(store.Path().string()) + " && " + env +
                                    " TERM=tmux-256color " + Quoted(binary) + "; echo " + marker +
                                    "-$?";
        Send(Quoted(command) + " Enter");
    }

    test::TempStore store;
    std::string binary;
    std::string socket;
    bool started = false;
};

TEST_F(TmuxProgramTest, TitleTipMenuBreadTypesAndExitBackToTheShell) {
    Start("oak-ended");

    ASSERT_TRUE(WaitFor("Tip of the Day")) << Pane();
    EXPECT_NE(Pane().find("Oakleaf V"), std::string::npos);
    ASSERT_TRUE(SendUntilShown("M-c", "Weekly Report")) << Pane();
    // Tables, Bread Types.
    ASSERT_TRUE(SendUntilShown("Left Left Enter", "F10 or Esc: menu bar")) << Pane();
    EXPECT_NE(Pane().find("Bread Types"), std::string::npos);
    ASSERT_TRUE(SendUntilShown("Down Down M-e", "Edit Bread Type")) << Pane();
    ASSERT_TRUE(SendUntilShown("C-Home Rye M-o", "Rye")) << Pane();
    ASSERT_TRUE(SendUntilShown("M-x", "oak-ended-0")) << Pane();
    const std::string shell = Pane();
    EXPECT_EQ(shell.find("Weekly Report"), std::string::npos);
    EXPECT_EQ(shell.find("Bread Types"), std::string::npos);
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), fixtures::BreadTypesBytes({{3, "Rye"}}));
    EXPECT_EQ(store.Read("Oak-TIPS.TIP"), "\x01");
}

TEST_F(TmuxProgramTest, EachStartShowsTheNextTipAndTipsSetStartsInTheReportsMenu) {
    struct Run {
        std::string tips;  // TIPS for this start
        std::string shown; // the first thing the start shows
        std::string counter;
    };
    const std::vector<Run> runs = {
        {"", "Press F10 or Esc in any screen", "\x01"},
        {"", "Press F1 in any screen or dialog", "\x02"},
        {"yes", "Weekly Report", "\x02"},
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        SCOPED_TRACE(run.shown);
        const std::string marker = "oak-run" + std::to_string(i);
        Start(marker, run.tips);
        ASSERT_TRUE(WaitFor(run.shown)) << Pane();
        if (run.tips.empty()) {
            EXPECT_NE(Pane().find("Tip of the Day"), std::string::npos);
            ASSERT_TRUE(SendUntilShown("M-c", "Weekly Report")) << Pane();
        } else {
            EXPECT_EQ(Pane().find("Did you know"), std::string::npos);
        }
        // From the open Reports menu, Right twice reaches eXit on the bar.
        ASSERT_TRUE(SendUntilShown("Right Right", marker + "-0")) << Pane();
        EXPECT_EQ(store.Read("Oak-TIPS.TIP"), run.counter);
        ASSERT_TRUE(SendUntilGone("clear Enter", marker)) << Pane();
    }
}

TEST_F(TmuxProgramTest, HelpMemoryStatusAndBreadTypesAgainThroughF10AndEsc) {
    Start("oak-ended", "1");
    ASSERT_TRUE(WaitFor("Weekly Report")) << Pane();
    // Help, Contents.
    ASSERT_TRUE(SendUntilShown("Right Enter", "Everything starts from the menu bar")) << Pane();
    ASSERT_TRUE(SendUntilGone("M-c", "Everything starts from the menu bar")) << Pane();
    ASSERT_TRUE(WaitFor("Memory Status")) << Pane();
    // Memory Status is the last item of the Help menu; any key closes it.
    ASSERT_TRUE(SendUntilShown("Up Enter", "Memory Status!")) << Pane();
    ASSERT_TRUE(SendUntilGone("Space", "Memory Status!")) << Pane();
    // Tables, Bread Types; bread 3 selected.
    ASSERT_TRUE(SendUntilShown("Left Left Left Enter", "F10 or Esc: menu bar")) << Pane();
    // F10 reaches the menu bar; Enter opens Bread, Right twice Tables, Enter Bread Types.
    ASSERT_TRUE(SendUntilShown("Down Down F10 Enter", "Starting Counts")) << Pane();
    ASSERT_TRUE(SendUntilShown("Right Right", "Meat Sales Groups")) << Pane();
    ASSERT_TRUE(SendUntilGone("Enter", "Meat Sales Groups")) << Pane();
    // The screen opened again starts on bread 1.
    ASSERT_TRUE(SendUntilShown("Down M-e", "Edit Bread Type")) << Pane();
    EXPECT_NE(Pane().find("Bread number:   2"), std::string::npos) << Pane();
    // Esc cancels the editor; Esc in the screen reaches the menu bar: Left, eXit.
    ASSERT_TRUE(SendUntilGone("Escape", "Edit Bread Type")) << Pane();
    ASSERT_TRUE(SendAndWaitForChange("Escape")) << Pane();
    ASSERT_TRUE(SendUntilShown("Left Enter", "oak-ended-0")) << Pane();
    EXPECT_FALSE(store.Exists("BREAD/Breads.DAT"));
    EXPECT_FALSE(store.Exists("Oak-TIPS.TIP"));
}

} // namespace
} // namespace oak
