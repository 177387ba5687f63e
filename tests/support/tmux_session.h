#pragma once

// A private tmux server for one test: its socket in a temporary folder of its
// own, no user configuration, a session of 80 x 25, and every wait polling the
// screen with a generous limit so that tests can run side by side on a slow,
// busy machine.
//
//   oak::test::TmuxSession tmux({.name = "t", .command = "sh"});
//   tmux.Type("echo hello");
//   tmux.Press("Enter");
//   EXPECT_TRUE(tmux.ScreenHas("hello"));

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace oak::test {

bool TmuxInstalled();

// Single quotes for the shell.
std::string Quoted(const std::string& text);

std::string ReadFile(const std::filesystem::path& path);

struct CommandResult {
    int rc = -1; // the exit status, -1 when the command did not end normally
    std::string output;
};

// Runs a shell command and collects its output and exit status.
CommandResult RunCommand(const std::string& command);

// Polls condition until it holds or limit has passed; the result says whether it did.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(30),
             std::chrono::milliseconds interval = std::chrono::milliseconds(25));

// One cell of a colour capture: its character (UTF-8) and its SGR colours,
// ANSI numbering (0-15, or the 256-colour index), -1 for the default colour.
struct ScreenCell {
    std::string text;
    int fg = -1;
    int bg = -1;
};
using ScreenCells = std::vector<std::vector<ScreenCell>>;

// The rows of a colour capture (TmuxSession::ColourScreen).
ScreenCells ParseColourScreen(const std::string& captured);
// The cell at (row, col) counted from 1; an empty cell where the capture has none.
const ScreenCell& CellAt(const ScreenCells& rows, int row, int col);

class TmuxSession {
public:
    struct Options {
        std::string name = "t"; // the session, the target where none is given
        std::string command;    // what its first window runs, a shell command
        int escapeTimeMs = -1;  // tmux's wait after an Esc; -1 keeps its default
    };

    explicit TmuxSession(const Options& options);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool Started() const { return started_; }
    const std::string& Name() const { return name_; }

    // A tmux command on this server, its output and errors collected; a tmux
    // that hangs is given up after 30 seconds.
    CommandResult Run(const std::string& arguments) const;
    std::string Output(const std::string& arguments) const { return Run(arguments).output; }

    // An empty target is the session's current window.
    void Type(const std::string& text, const std::string& target = "") const;
    void Press(const std::string& keys, const std::string& target = "") const;
    std::string Screen(const std::string& target = "") const;
    // With the colours as SGR sequences and the trailing spaces kept.
    std::string ColourScreen(const std::string& target = "") const;
    // A display-message format, without its line end.
    std::string Format(const std::string& format) const;

    bool ScreenHas(const std::string& text,
                   std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Presses keys once the screen, colours included, has settled and waits
    // until it changes: a lone Esc must be taken before the next key arrives,
    // or the two read as Alt.
    bool PressWhenSettled(const std::string& keys, const std::string& target = "",
                          std::chrono::milliseconds limit = std::chrono::seconds(60)) const;

    // A path in the session's own temporary folder.
    std::filesystem::path File(const std::string& name) const { return dir_ / name; }

private:
    std::string Target(const std::string& target) const;

    std::filesystem::path dir_;
    std::string server_; // the options that pick this server
    std::string name_;
    bool started_ = false;
};

} // namespace oak::test
