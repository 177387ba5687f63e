#pragma once

// What the benchmarks share: timing a piece of work against a baseline measured in the
// same run, printing both with their ratio, and running code on a pseudo-terminal.
//
// A figure is the median over rounds; in each round the work under test and its
// baseline run one after the other, so a busy machine slows both alike.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace oak::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds per call of work, timed over batches of calls that take about batchSeconds.
class Timer {
public:
    explicit Timer(std::function<void()> work) : work_(std::move(work)) {}

    double OneBatch(double batchSeconds) {
        if (calls_ == 0) Calibrate(batchSeconds);
        const auto start = Clock::now();
        for (long i = 0; i < calls_; ++i)
            work_();
        return SecondsSince(start) / static_cast<double>(calls_);
    }

private:
    void Calibrate(double batchSeconds) {
        calls_ = 1;
        for (;;) {
            const auto start = Clock::now();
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
// what it wrote to its result pipe, and its exit status.
struct PtyResult {
    std::string output;
    std::string results;
    int status = -1;
};

// Runs child in a new process whose controlling terminal is a fresh pseudo-terminal
// of 80 x 25 with the given TERM. input is typed to it as fast as it reads. child
// writes its results to the descriptor it is given. The run ends when the child exits,
// or when it has written nothing for quietSeconds after the input was all typed (then
// it is sent SIGTERM, as a user closing the terminal would).
PtyResult RunOnPty(const std::string& term, const std::string& input,
                   const std::function<int(int resultFd)>& child, double quietSeconds = 5);

} // namespace oak::bench
