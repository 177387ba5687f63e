#include "shell/fatal_screen.h"

#include <string>

#include "runtime/errors.h"
#include "storage/data_files.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {

namespace {

constexpr int BlockAttr = 0x0F;   // bright white on black
constexpr int ProgramAttr = 0x0E; // yellow on black
const std::string OccurredIn = "Occured in:";
const std::string Rule(41, '-');
constexpr int RetryWindowRow = 11, RetryWindowCol = 20, RetryWindowHeight = 3,
              RetryWindowWidth = 40, RetryWindowStyle = 2, RetryWindowAttr = 0x4F;

// Plain teletype output on the text screen: starts at the top left, wraps at 80
// columns and scrolls at the bottom, as the fatal block is printed before any window.
class PlainConsole {
public:
    PlainConsole() {
        std::uint8_t* video = VideoMemory();
        for (int cell = 0; cell < ScreenRows * ScreenCols; ++cell) {
            video[cell * 2] = ' ';
            video[cell * 2 + 1] = BlockAttr;
        }
    }

    void Print(const std::string& text, int attr = BlockAttr) {
        for (char c : text)
            Put(std::uint8_t(c), attr);
    }

    // A line that filled all 80 columns leaves the wrap pending, so it still ends in
    // one move to the next row.
    void EndLine() { NextRow(); }

    void Line(const std::string& text) {
        Print(text);
        EndLine();
    }

private:
    void Put(std::uint8_t c, int attr) {
        if (col_ > ScreenCols) NextRow();
        std::uint8_t* cell = VideoMemory() + ((row_ - 1) * ScreenCols + (col_ - 1)) * 2;
        cell[0] = c;
        cell[1] = std::uint8_t(attr);
        ++col_;
    }

    void NextRow() {
        col_ = 1;
        if (row_ < ScreenRows) {
            ++row_;
            return;
        }
        std::uint8_t* video = VideoMemory();
        const int rowBytes = ScreenCols * 2;
        for (int i = 0; i < (ScreenRows - 1) * rowBytes; ++i)
            video[i] = video[i + rowBytes];
        for (int i = (ScreenRows - 1) * rowBytes; i < ScreenRows * rowBytes; i += 2) {
            video[i] = ' ';
            video[i + 1] = BlockAttr;
        }
    }

    int row_ = 1;
    int col_ = 1;
};

// The "Lock Retry N: name" window. A full window stack gets no window (closing one
// would take another screen's).
bool ShowLockRetryWindow(std::int64_t tries, const std::string& name) {
    const int windowsBefore = WindowCount();
    OpenWindow(RetryWindowRow, RetryWindowCol, RetryWindowHeight, RetryWindowWidth,
               RetryWindowStyle, RetryWindowAttr, true);
    const bool open = WindowCount() > windowsBefore;
    if (open) WindowText(1, "Lock Retry " + std::to_string(tries) + ": " + name, RetryWindowAttr);
    RefreshScreen();
    return open;
}

} // namespace

void ShowFatalBlock(int code) {
    PlainConsole console;
    for (const std::string& line : FatalBlockHead(code)) {
        if (line.starts_with(OccurredIn)) {
            console.Print(OccurredIn);
            console.Print(line.substr(OccurredIn.size()), ProgramAttr);
            console.EndLine();
        } else {
            console.Line(line);
        }
    }
    const std::string& files = OpenFileList();
    if (!files.empty()) {
        console.Line("Currently Open Files:");
        std::size_t start = files.find('|');
        while (start != std::string::npos) {
            const std::size_t next = files.find('|', start + 1);
            console.Line(files.substr(start + 1, next == std::string::npos ? std::string::npos
                                                                           : next - start - 1));
            start = next;
        }
        console.Line(Rule);
    }
    if (!Fatal().UnsavedTables.empty()) {
        for (const std::string& table : Fatal().UnsavedTables)
            console.Line("NOT SAVED: the changes to " + table);
        console.Line(Rule);
    }
    try {
        GetKey();
    } catch (...) {
        Fatal().KeyWaitFailed = true;
        throw;
    }
}

void InstallShellNotices() {
    FatalScreen() = ShowFatalBlock;
    Dialogs().HelpHook = ShowHelp;
    LockRetryNotices() =
        LockRetryNotice{ShowLockRetryWindow, [] { CloseWindow(); },
                        [](int milliseconds) { return !EscapeTypedWithin(milliseconds); }};
}

} // namespace oak
