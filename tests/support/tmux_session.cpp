/*
 * Runs a program inside a private tmux server, sends it keys and reads its screen back as plain
 * text or coloured cells. Run turns tmux arguments into a shell command line, which is why free
 * text goes through Quoted first. The program reacts in its own time, so tests poll with WaitFor
 * instead of reading the screen once after a key. ParseColourScreen turns a capture with escape
 * sequences into rows of cells, which CellAt then reads by row and column.
 */
#include "support/tmux_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace oak::test {

namespace fs = std::filesystem;

namespace {

// Longer socket paths do not fit a socket address; such a server gets a name.
constexpr std::size_t MaxSocketPath = 100;

} // namespace

bool TmuxInstalled() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// Single quotes stop the shell from expanding anything, but cannot hold a single quote. Each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n;
    // The output is read to its end before pclose, since a command with a full pipe would
    // otherwise block or be cut short.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1.
    result.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit,
             std::chrono::milliseconds interval) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(interval);
    }
    // One last test after the deadline: a condition that came true during the final sleep still
    // counts, and a limit of zero tests once.
    return condition();
}

ScreenCells ParseColourScreen(const std::string& screen) {
    ScreenCells rows(1);
    // -1 means the default colour. Both values stay in force across cells and line feeds until a
    // sequence changes them, so they live outside the loop.
    int fg = -1, bg = -1;
    for (std::size_t i = 0; i < screen.size();) {
        char c = screen[i];
        if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
            // Looks for the letter that ends the sequence. Sequences ending in a letter other than
            // m are skipped without effect, and one cut off at the end of the text stops the parse
            // with the rows found so far.
            std::size_t end = screen.find_first_of("ABCDEFGHJKSTfmsu", i + 2);
            if (end == std::string::npos) break;
            if (screen[end] == 'm') {
                std::vector<int> params;
                // Skips the escape and the bracket and leaves out the m, so "1;97;44" splits into
                // 1, 97 and 44. The 1 matches nothing, 97 gives foreground 97 - 30 - 60 + 8 = 15,
                // and 44 gives background 4.
                std::stringstream list(screen.substr(i + 2, end - i - 2));
                std::string part;
                while (std::getline(list, part, ';'))
                    params.push_back(part.empty() ? 0 : std::stoi(part));
                // A sequence without parameters means the same as 0, a full reset.
                if (params.empty()) params.push_back(0);
                for (std::size_t k = 0; k < params.size(); ++k) {
                    int p = params[k];
                    // SGR normal colours from base, bright ones from base + 60,
                    // the default at base + 9.
                    auto colour = [p](int& target, int base) {
                        if (p >= base && p <= base + 7)
                            target = p - base;
                        else if (p >= base + 60 && p <= base + 67)
                            target = p - base - 60 + 8;
                        else if (p == base + 9)
                            target = -1;
                        else
                            return false;
                        return true;
                    };
                    // The second branch is empty because calling colour has already stored the
                    // value; its result only says whether the number belonged to that range.
                    if (p == 0) {
                        fg = bg = -1;
                    } else if (colour(fg, 30) || colour(bg, 40)) {
                    } else if ((p == 38 || p == 48) && k + 2 < params.size() &&
                               params[k + 1] == 5) {
                        (p == 38 ? fg : bg) = params[k + 2];
                        // Steps over the 5 and the palette index. Without this, the 44 in
                        // "38;5;44" would be taken for a background colour as well.
                        k += 2;
                    }
                }
            }
            i = end + 1;
        } else {
            // The first byte of a UTF-8 character gives its length: 0xE2, which starts the
            // box-drawing characters, gives 3. Taking the bytes together keeps one character in
            // one cell.
            auto lead = static_cast<unsigned char>(c);
            std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            rows.back().push_back({screen.substr(i, length), fg, bg});
            i += length;
        }
    }
    return rows;
}

// Rows and columns count from 1. A position outside the capture gives a shared default cell, so
// short rows need no check by the caller; otherwise the reference points into rows and is valid
// only as long as they are.
const ScreenCell& CellAt(const ScreenCells& rows, int row, int col) {
    static const ScreenCell none;
    if (row < 1 || col < 1 || static_cast<std::size_t>(row) > rows.size()) return none;
    const auto& cells = rows[static_cast<std::size_t>(row) - 1];
    return static_cast<std::size_t>(col) > cells.size() ? none
                                                        : cells[static_cast<std::size_t>(col) - 1];
}

TmuxSession::TmuxSession(const Options& options) : name_(options.name) {
    std::random_device random;
    const std::string id = std::to_string(random()) + std::to_string(random());
    dir_ = fs::temp_directory_path() / ("oak-tmux-" + id);
    fs::create_directories(dir_);
    const std::string socket = (dir_ / "socket").string();
    // The socket sits in the session's own folder when its path is short enough. The fallback name
    // carries the process id and the random id, so parallel runs get separate servers.
    server_ = socket.size() < MaxSocketPath
                  ? "-S " + Quoted(socket)
                  : "-L oak-tmux-" + std::to_string(::getpid()) + "-" + id;
    started_ =
        Run("new-session -d -s " + name_ + " -x 80 -y 25 " + Quoted(options.command)).rc == 0;
    if (options.escapeTimeMs >= 0)
        Run("set -s escape-time " + std::to_string(options.escapeTimeMs));
    // Should the test end without its clean-up (a crash), a hidden window
    // ends the server once the test process is gone: its shell is a child of
    // the server, and the socket has gone with the folder by then.
    const std::string watch = "while kill -0 " + std::to_string(::getpid()) +
                              " 2>/dev/null; do sleep 1; done; rm -rf " + Quoted(dir_.string()) +
                              "; kill $PPID";
    // -d leaves the current window as it is, and the colon after the name lets tmux pick a free
    // window index.
    Run("new-window -d -t " + name_ + ": " + Quoted(watch));
    Run("select-window -t " + name_ + ":0");
}

TmuxSession::~TmuxSession() {
    // Must come before the folder is removed: the socket may lie in it, and without the socket
    // this command cannot reach the server.
    Run("kill-server");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

// TMUX is unset so that tests also work when started inside tmux, and /dev/null as configuration
// keeps user settings out. The timeout turns a hanging call into a non-zero rc, and error messages
// arrive in the output.
CommandResult TmuxSession::Run(const std::string& arguments) const {
    return RunCommand("env -u TMUX LC_ALL=C.UTF-8 timeout 30 tmux -u -f /dev/null " + server_ +
                      " " + arguments + " 2>&1 </dev/null");
}

std::string TmuxSession::Target(const std::string& target) const {
    return Quoted(target.empty() ? name_ : target);
}

// -l sends the text literally, so "Enter" is typed as five letters.
void TmuxSession::Type(const std::string& text, const std::string& target) const {
    Run("send-keys -t " + Target(target) + " -l " + Quoted(text));
}

// The keys are left unquoted so that the shell splits "Down Enter" into two key names.
void TmuxSession::Press(const std::string& keys, const std::string& target) const {
    Run("send-keys -t " + Target(target) + " " + keys);
}

std::string TmuxSession::Screen(const std::string& target) const {
    return Output("capture-pane -t " + Target(target) + " -p");
}

// -e keeps the colour sequences and -N the blanks at line ends, so coloured empty cells stay in
// the capture.
std::string TmuxSession::ColourScreen(const std::string& target) const {
    return Output("capture-pane -t " + Target(target) + " -p -e -N");
}

std::string TmuxSession::Format(const std::string& format) const {
    std::string value = Output("display-message -t " + Target("") + " -p " + Quoted(format));
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

bool TmuxSession::ScreenHas(const std::string& text, std::chrono::milliseconds limit) const {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; }, limit);
}

// Waits for a still screen, presses, then waits for a change. Each wait has the full limit, so the
// call can take about twice as long. The last capture before the key is the one compared against,
// so a key with no visible effect returns false.
bool TmuxSession::PressWhenSettled(const std::string& keys, const std::string& target,
                                   std::chrono::milliseconds limit) const {
    const auto interval = std::chrono::milliseconds(100);
    std::string before; // two captures a poll apart must agree
    if (!WaitFor(
            [&] {
                const std::string screen = ColourScreen(target);
                const bool settled = screen == before;
                before = screen;
                return settled;
            },
            limit, interval))
        return false;
    Press(keys, target);
    return WaitFor([&] { return ColourScreen(target) != before; }, limit, interval);
}

} // namespace oak::test
