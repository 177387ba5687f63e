/*
 * Drives the program through a tmux pane. SetUp opens a session running a plain shell,
 * StartProgram types the command line into it, and the waits go through PollPane, which captures
 * the pane afresh on each poll. SetUp must have succeeded first, since captures and key presses
 * use the session it creates.
 */
#include "support/program_tmux.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace oak::test {

namespace fs = std::filesystem;

std::string LocalTodayYYMMDD() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d", &local);
    return text;
}

void ProgramTmuxTest::SetUp() {
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is missing";
    binary = OAK_BINARY_DIR "/oakleaf";
    ASSERT_TRUE(fs::exists(binary));
    ASSERT_TRUE(fs::exists(OAK_BINARY_DIR "/oakleaf.RES"));
    tmux = std::make_unique<TmuxSession>(
        TmuxSession::Options{.name = "oak", .command = "sh", .escapeTimeMs = 0});
    ASSERT_TRUE(tmux->Started());
}

bool ProgramTmuxTest::PollPane(const std::function<bool(const std::string&)>& shown) const {
    return WaitFor([&] { return shown(Pane()); }, std::chrono::seconds(60),
                   std::chrono::milliseconds(100));
}

bool ProgramTmuxTest::Shows(const std::string& text) const {
    return PollPane([&](const std::string& pane) { return pane.find(text) != std::string::npos; });
}

bool ProgramTmuxTest::Gone(const std::string& text) const {
    return PollPane([&](const std::string& pane) { return pane.find(text) == std::string::npos; });
}

// Text already on the pane satisfies the wait at once, so choose text that only the keys bring up.
bool ProgramTmuxTest::SendUntilShown(const std::string& keys, const std::string& text) const {
    Send(keys);
    return Shows(text);
}

bool ProgramTmuxTest::SendUntilGone(const std::string& keys, const std::string& text) const {
    Send(keys);
    return Gone(text);
}

void ProgramTmuxTest::StartProgram(const std::string& tips, const std::string& marker) const {
    const std::string env = tips.empty() ? "env -u TIPS" : "env TIPS=" + Quoted(tips);
    // The inner quotes serve the session's shell, the outer ones Press. The typed line itself
    // shows marker followed by "-$?", so only a wait for the marker with a status, as in
    // oak-ended-0, proves that the program has ended.
    const std::string command = "cd " + Quoted(store.Path().string()) + " && " + env +
                                " TERM=tmux-256color " + Quoted(binary) + "; echo " + marker +
                                "-$?";
    Send(Quoted(command) + " Enter");
}

} // namespace oak::test
