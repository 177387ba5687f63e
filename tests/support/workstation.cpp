/*
 * Runs the program over a key script in a forked child and reports how it ended. Two pipes pace
 * the child: at a pause mark it writes one byte up and blocks until a byte comes down, so
 * WaitPaused and Continue belong in pairs, one for each pause. The screens come back through a
 * temporary file that Finish reads after reaping the child. The script must be complete before
 * Start, since the child works on its own copy.
 */
#include "support/workstation.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/headless_presenter.h"
#include "shell/startup.h"
#include "support/headless_screen.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak::test {

namespace {

// Not a key any keyboard sends: where the script pauses.
const KeyEvent PauseMark{true, 0, false};
// Between the screens in the file the child leaves.
constexpr char ScreenSeparator = '\x1e';

// The headless screen, stopping at each pause mark until the test says go on.
class PausingPresenter : public HeadlessPresenter {
public:
    PausingPresenter(int toParent, int fromParent) : toParent_(toParent), fromParent_(fromParent) {}

    KeyEvent ReadKey() override {
        for (;;) {
            const KeyEvent key = HeadlessPresenter::ReadKey();
            if (!(key == PauseMark)) return key;
            char byte = 'p';
            if (::write(toParent_, &byte, 1) != 1) continue;
            while (::read(fromParent_, &byte, 1) < 0 && errno == EINTR) {
            }
        }
    }

private:
    int toParent_;
    int fromParent_;
};

// The process id separates test programs running at once, and this number the workstations within
// one.
int ScreensFileNumber() {
    static int number = 0;
    return ++number;
}

} // namespace

Workstation::Workstation()
    : screensFile_((std::filesystem::temp_directory_path() /
                    ("oak-workstation-" + std::to_string(::getpid()) + "-" +
                     std::to_string(ScreensFileNumber()) + ".screens"))
                       .string()) {}

// A child that Finish has not reaped is killed, so a test that stops early leaves no process
// behind.
Workstation::~Workstation() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
    std::error_code ignored;
    std::filesystem::remove(screensFile_, ignored);
}

void Workstation::Keys(const std::string& typed) {
    for (char c : typed)
        script_.push_back(CharKey(static_cast<unsigned char>(c)));
}

void Workstation::Press(std::initializer_list<int> codes) {
    for (int code : codes)
        script_.push_back(EventForKeyCode(code));
}

void Workstation::Pause() {
    script_.push_back(PauseMark);
}

void Workstation::Start() {
    int down[2];
    int up[2];
    if (::pipe(down) != 0) return;
    if (::pipe(up) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(down[1]);
        ::close(up[0]);
        // The fork copied the parent's screen, windows and keyboard state; the program here has to
        // begin with fresh ones.
        Screen().Reset();
        Windows().Reset();
        Keyboard().Reset();
        auto presenter = std::make_unique<PausingPresenter>(up[1], down[0]);
        PausingPresenter* screen = presenter.get();
        screen->KeepScreensAtKeyWaits();
        for (const KeyEvent& key : script_)
            screen->QueueKey(key);
        InstallPresenter(std::move(presenter));
        int code = 0;
        // No exception may get out of the child, or it would unwind into its copy of the test
        // runner.
        try {
            code = RunProgram() != 0 ? 1 : (screen->KeysLeft() != 0 ? 2 : 0);
        } catch (const ScriptExhausted&) {
            code = 3;
        } catch (...) {
            code = 4;
        }
        std::ofstream out(screensFile_, std::ios::binary);
        for (const std::string& shown : screen->ScreensAtKeyWaits())
            out << shown << ScreenSeparator;
        // _exit runs no destructors, so without this close the buffered screens would be lost.
        out.close();
        ::_exit(code);
    }
    ::close(down[0]);
    ::close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
}

bool Workstation::WaitPaused() {
    char byte = 0;
    for (;;) {
        // End of file gives 0 and so false: the child has ended, and Start closed the parent's
        // copy of the write end.
        const ssize_t n = ::read(fromChild_, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        return n == 1;
    }
}

// A byte sent before the child pauses waits in the pipe and lets the next pause pass at once.
void Workstation::Continue() {
    const char byte = 'g';
    (void)!::write(toChild_, &byte, 1);
}

int Workstation::Finish() {
    if (pid_ <= 0) return -1;
    ::close(toChild_);
    toChild_ = -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    std::ifstream in(screensFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    screens_.clear();
    std::string shown;
    // Each screen ends with the separator, so two screens give two entries and no empty third.
    while (std::getline(text, shown, ScreenSeparator))
        screens_.push_back(shown);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Workstation::Showed(const std::string& text) const {
    for (const std::string& shown : screens_)
        if (shown.find(text) != std::string::npos) return true;
    return false;
}

// At most one of the two vertical loops runs: 3 presses Down three times, -2 presses Up twice, 0
// presses neither.
void OpenMenuItem(Workstation& station, int menusLeft, int itemsDown) {
    for (int i = 0; i < menusLeft; ++i)
        station.Press(Key::Left);
    for (int i = 0; i < itemsDown; ++i)
        station.Press(Key::Down);
    for (int i = 0; i > itemsDown; --i)
        station.Press(Key::Up);
    station.Press(Key::Enter);
}

} // namespace oak::test
