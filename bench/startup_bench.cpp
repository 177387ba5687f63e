// Start-up: the time from the start of the program to its first key wait on the headless
// screen, beside the file-system work that start-up cannot avoid (the stats and reads of
// the files it opens and one flush of the screen); and the bytes of the first paint of the
// real program on a pseudo-terminal.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench_support.h"
#include "fixtures/demo_store.h"
#include "platform/dos_files.h"
#include "platform/headless_presenter.h"
#include "platform/process.h"
#include "shell/startup.h"
#include "support/temp_store.h"
#include "toolkit/screen.h"

using namespace oak;
using namespace oak::bench;
namespace fs = std::filesystem;

namespace {

// A headless screen that notes when the program first waits for a key and ends it there.
class FirstKeyWait : public HeadlessPresenter {
public:
    explicit FirstKeyWait(WallClock::time_point& at) : at_(at) {}
    KeyEvent ReadKey() override {
        if (!reached_) at_ = WallClock::now();
        reached_ = true;
        throw ScriptExhausted();
    }

private:
    WallClock::time_point& at_;
    bool reached_ = false;
};

// One start-up to the first key wait, in seconds; the folder listings it made in lists.
double StartUpOnce(long& lists) {
    test::TempStore::ResetProgramState();
    WallClock::time_point reached{};
    InstallPresenter(std::make_unique<FirstKeyWait>(reached));
    dos::LookupCounters().Reset();
    const auto start = WallClock::now();
    RunProgram();
    const double seconds = std::chrono::duration<double>(reached - start).count();
    lists = dos::LookupCounters().directoryScans;
    ShutdownPresenter();
    return seconds;
}

std::size_t ReadWhole(const char* path, std::string& into) {
    struct stat st {};
    if (::stat(path, &st) != 0) return 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    into.resize(std::size_t(st.st_size));
    const ssize_t got = ::read(fd, into.data(), into.size());
    ::close(fd);
    return got < 0 ? 0 : std::size_t(got);
}

// The baseline: the folders start-up checks stat'ed, the files it reads read whole with
// plain calls, and one flush of a full screen on the headless screen.
void StartUpFloor(const std::string& resourceFile) {
    struct stat st {};
    for (const char* dir : {"DATA", "REPORTS", "BREAD", "BREAD/RECIPE", "INV", "CHECKS"})
        ::stat(dir, &st);
    static std::string bytes;
    ReadWhole("GLOBAL.DAT", bytes);
    ReadWhole("DATA/Manager.CFG", bytes);
    ReadWhole(resourceFile.c_str(), bytes);
    static std::uint8_t video[4000];
    static int shade = 0;
    ++shade;
    for (int i = 0; i < 4000; i += 2) {
        video[i] = ' ';
        video[i + 1] = std::uint8_t(0x8F ^ (shade & 1));
    }
    HeadlessPresenter presenter;
    Frame frame;
    frame.video = video;
    presenter.Present(frame);
}

int RunRealProgram(const fs::path& store) {
    if (::chdir(store.c_str()) != 0) return 4;
    ::setenv("TIPS", "off", 1);
    ::execl(OAK_BINARY_DIR "/oakleaf", "oakleaf", static_cast<char*>(nullptr));
    return 5;
}

} // namespace

int main() {
    test::TempStore store;
    fixtures::WriteDemoStore(store.Path(),
                             std::chrono::year_month_day{std::chrono::year{2026} / 12 / 22});
    const std::string resourceFile = ResourceFileNameFor(OwnProgramPath());
    fs::copy_file(OAK_BINARY_DIR "/oakleaf.RES", resourceFile,
                  fs::copy_options::overwrite_existing);
    ::setenv("TIPS", "off", 1);

    // The ended runs report their end on the error output: not wanted here.
    std::fflush(stderr);
    const int errorOutput = ::dup(2);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 2);
    long lists = 0;
    Timer floor([&] { StartUpFloor(resourceFile); });
    std::vector<double> startUps, floors;
    for (int round = 0; round < 15; ++round) {
        double total = 0;
        for (int i = 0; i < 20; ++i)
            total += StartUpOnce(lists);
        startUps.push_back(total / 20);
        floors.push_back(floor.OneBatch(0.02));
    }
    std::cerr.flush();
    ::dup2(errorOutput, 2);
    ::close(devNull);
    ::close(errorOutput);
    fs::remove(resourceFile);
    const Comparison startUp{Median(startUps), Median(floors)};

    const PtyResult paint = RunOnPty(
        "tmux-256color", "", [&](int) { return RunRealProgram(store.Path()); }, 0.5, 0.2);
    std::printf("Start-up (TIPS set, demo store; median of interleaved rounds)\n");
    std::printf("%-44s %12s   baseline %12s   ratio %5.2f\n",
                "start-up to the first key wait (headless)", Micros(startUp.subject).c_str(),
                Micros(startUp.baseline).c_str(), startUp.Ratio());
    std::printf("%-44s %12ld\n", "folders listed during start-up", lists);
    const bool met = Target("first paint on the terminal (tmux-256color)",
                            static_cast<double>(paint.beforeInput), "bytes", 3500, true);
    return met ? 0 : 1;
}
