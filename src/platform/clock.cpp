/*
 * Supplies local time and waits through one shared slot: an installed clock takes precedence, and
 * without one the host's clock answers.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>
#include <time.h>

namespace oak {

namespace {

class HostClock : public Clock {
public:
    DateTime Now() override {
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        std::tm local{};
        ::localtime_r(&ts.tv_sec, &local);
        DateTime now;
        now.year = local.tm_year + 1900;
        now.month = local.tm_mon + 1;
        now.day = local.tm_mday;
        now.hour = local.tm_hour;
        now.minute = local.tm_min;
        now.second = local.tm_sec;
        // Cut, not rounded, so it stays within 0-99: 987,654,321 ns gives 98.
        now.hundredths = int(ts.tv_nsec / 10'000'000);
        return now;
    }

    void Sleep(int milliseconds) override {
        if (milliseconds <= 0) return;
        // nanosleep rejects a nanosecond part of a full second or more, so 1500 ms becomes 1 s and
        // 500,000,000 ns.
        timespec wait{milliseconds / 1000, long(milliseconds % 1000) * 1'000'000L};
        // A signal ends the sleep early and leaves the remaining time in wait, so each retry
        // sleeps only the rest.
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
};

class FixedClock : public HostClock {
public:
    explicit FixedClock(const DateTime& now) : now_(now) {}
    DateTime Now() override { return now_; }

private:
    DateTime now_;
};

struct ClockSlot {
    HostClock host;
    std::unique_ptr<Clock> installed;
};

ClockSlot& Slot() {
    static ClockSlot slot;
    return slot;
}

} // namespace

Clock& SystemClock() {
    ClockSlot& slot = Slot();
    if (slot.installed) return *slot.installed;
    return slot.host;
}

void SetClock(std::unique_ptr<Clock> clock) {
    // Destroys the clock installed before, so a reference to it from SystemClock() must not be
    // kept across this call.
    Slot().installed = std::move(clock);
}

std::unique_ptr<Clock> FixedTimeClock(const DateTime& now) {
    return std::make_unique<FixedClock>(now);
}

} // namespace oak
