#pragma once

// What the benchmarks share: timing a piece of work against a baseline measured in the
// same run, printing both with their ratio, and running code on a pseudo-terminal.
//
// A figure is the median over rounds; in each round the work under test and its
// baseline run one after the other, so a busy machine slows both alike.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace oak::bench {

using WallClock = std::chrono::steady_clock;

inline double SecondsSince(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

// Seconds per call of work, timed over batches of calls that take about batchSeconds.
class Timer {
public:
    explicit Timer(std::function<void()> work) : work_(std::move(work)) {}

    double OneBatch(double batchSeconds) {
        if (calls_ == 0) Calibrate(batchSeconds);
        const auto start = WallClock::now();
        for (long i = 0; i < calls_; ++i)
            work_();
        return SecondsSince(start) / static_cast<double>(calls_);
    }

private:
    void Calibrate(double batchSeconds) {
        calls_ = 1;
        for (;;) {
            const auto start = WallClock::now();
            for (long i = 0; i < calls_; ++i)
                work_();
            const double took = SecondsSince(start);
            if (took >= batchSeconds / 4 || calls_ > (1L << 30)) {
                calls_ = std::max(1L, static_cast<long>(static_cast<double>(calls_) * batchSeconds /
                                                        std::max(took, 1e-9)));
                return;
            }
            calls_ *= 4;
        }
    }

    std::function<void()> work_;
    long calls_ = 0;
};

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Comparison {
    double subject = 0;  // seconds per call
    double baseline = 0; // seconds per call
    double Ratio() const { return subject / baseline; }
};

// Times subject and baseline in alternating rounds.
inline Comparison Compare(const std::function<void()>& subject,
                          const std::function<void()>& baseline, int rounds = 15,
                          double batchSeconds = 0.05) {
    Timer a(subject), b(baseline);
    std::vector<double> as, bs;
    for (int i = 0; i < rounds; ++i) {
        as.push_back(a.OneBatch(batchSeconds));
        bs.push_back(b.OneBatch(batchSeconds));
    }
    return {Median(as), Median(bs)};
}

// The baseline of a report: each of its input files opened, read whole with plain read
// calls and closed, once. Returns the bytes read (-1 for a file that cannot be read).
inline std::int64_t ReadFilesOnce(const std::vector<std::filesystem::path>& files) {
    std::int64_t bytes = 0;
    static std::vector<char> buffer(1 << 16);
    for (const auto& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            bytes += n;
        ::close(fd);
    }
    return bytes;
}

// The regular files of folder whose extension is one of extensions (".JOU"), by name.
inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder,
                                                  const std::vector<std::string>& extensions) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string Micros(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    return text;
}

// One line: label, the figure, the baseline, the ratio and whether it meets the target.
inline bool Report(const std::string& label, const Comparison& c, double maxRatio) {
    const bool met = c.Ratio() <= maxRatio;
    std::printf("%-44s %12s   baseline %12s   ratio %5.2f   target <= %.1f  %s\n", label.c_str(),
                Micros(c.subject).c_str(), Micros(c.baseline).c_str(), c.Ratio(), maxRatio,
                met ? "met" : "MISSED");
    return met;
}

inline bool Target(const std::string& label, double value, const char* unit, double limit,
                   bool atMost) {
    const bool met = atMost ? value <= limit : value >= limit;
    std::printf("%-44s %12.0f %-10s target %s %.0f  %s\n", label.c_str(), value, unit,
                atMost ? "<=" : ">=", limit, met ? "met" : "MISSED");
    return met;
}

// What a run on a pseudo-terminal gave: every byte the program wrote to the terminal,
// how many of them came before the input was typed and before the results arrived,
// what it wrote to its result pipe, and its exit status.
struct PtyResult {
    std::string output;
    std::size_t beforeInput = 0;
    std::size_t beforeResults = 0;
    std::string results;
    int status = -1;
};

// Runs child in a new process whose controlling terminal is a fresh pseudo-terminal of
// 80 x 25 with the given TERM. Once the child has written its first screen and then
// nothing for settleSeconds, input is typed to it as fast as it reads. child writes its results
// to the descriptor it is given and ends; a child still running quietSeconds after it
// last wrote is sent SIGTERM, as when the user closes the terminal.
inline PtyResult RunOnPty(const std::string& term, const std::string& input,
                          const std::function<int(int resultFd)>& child, double settleSeconds = 0.3,
                          double quietSeconds = 5) {
    PtyResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return result;
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    std::fflush(nullptr);
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return result;
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::setenv("TERM", term.c_str(), 1);
        ::_exit(child(pipeFds[1]));
    }
    ::close(pipeFds[1]);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    std::size_t typed = 0;
    bool typing = false, resultsOpen = true, killed = false;
    auto lastOutput = WallClock::now();
    char buffer[65536];
    bool masterClosed = false;
    // Takes what the terminal has been sent so far.
    const auto drain = [&] {
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                result.output.append(buffer, std::size_t(n));
                lastOutput = WallClock::now();
                continue;
            }
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) masterClosed = true;
            return;
        }
    };
    for (;;) {
        pollfd fds[2] = {
            {master, short(POLLIN | (typing && typed < input.size() ? POLLOUT : 0)), 0},
            {resultsOpen ? pipeFds[0] : -1, POLLIN, 0}};
        ::poll(fds, 2, 20);
        drain();
        if (resultsOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0) {
                const bool first = result.results.empty();
                result.results.append(buffer, std::size_t(n));
                // What the child wrote to the terminal before its results is there by now.
                if (first) {
                    drain();
                    result.beforeResults = result.output.size();
                }
            } else {
                resultsOpen = false;
            }
        }
        if (masterClosed) break;
        if (!typing && !result.output.empty() && SecondsSince(lastOutput) >= settleSeconds) {
            typing = true;
            result.beforeInput = result.output.size();
        }
        if (typing && typed < input.size()) {
            const ssize_t n = ::write(master, input.data() + typed, input.size() - typed);
            if (n > 0) typed += std::size_t(n);
        }
        if (!killed && typing && typed == input.size() && SecondsSince(lastOutput) > quietSeconds) {
            ::kill(pid, SIGTERM);
            killed = true;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (ssize_t n; resultsOpen && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        if (result.results.empty()) result.beforeResults = result.output.size();
        result.results.append(buffer, std::size_t(n));
    }
    result.status = status;
    ::close(master);
    ::close(pipeFds[0]);
    return result;
}

} // namespace oak::bench
