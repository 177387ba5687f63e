// The real oakleaf binary in a detached tmux session: the terminal presenter
// and the key decoding as a user meets them.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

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

    // Waits until the pane shows text; false when it has not after a generous wait.
    bool WaitFor(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (Pane().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    test::TempStore store;
    std::string binary;
    std::string socket;
    bool started = false;
};

TEST_F(TmuxProgramTest, TitleTipMenuBreadTypesAndExitBackToTheShell) {
    const std::string command = "cd " + Quoted(store.Path().string()) +
                                " && env -u TIPS TERM=tmux-256color " + Quoted(binary) +
                                "; echo oak-ended-$?";
    Send(Quoted(command) + " Enter");

    ASSERT_TRUE(WaitFor("Tip of the Day")) << Pane();
    EXPECT_NE(Pane().find("Oakleaf V"), std::string::npos);
    Send("M-c");
    ASSERT_TRUE(WaitFor("Weekly Report")) << Pane();
    // Tables, Bread Types.
    Send("Left Left Enter");
    ASSERT_TRUE(WaitFor("F10 or Esc: menu bar")) << Pane();
    EXPECT_NE(Pane().find("Bread Types"), std::string::npos);
    Send("Down Down M-e");
    ASSERT_TRUE(WaitFor("Edit Bread Type")) << Pane();
    Send("C-Home Rye M-o");
    ASSERT_TRUE(WaitFor("Rye")) << Pane();
    Send("M-x");
    ASSERT_TRUE(WaitFor("oak-ended-0")) << Pane();
    const std::string shell = Pane();
    EXPECT_EQ(shell.find("Weekly Report"), std::string::npos);
    EXPECT_EQ(shell.find("Bread Types"), std::string::npos);
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), fixtures::BreadTypesBytes({{3, "Rye"}}));
    EXPECT_EQ(store.Read("Oak-TIPS.TIP"), "\x01");
}

} // namespace
} // namespace oak
