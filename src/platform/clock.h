#pragma once

#include <memory>

namespace oak {

// Local date and time of day, as the DOS clock services report them.
struct DateTime {
    int year = 0;  // four digits
    int month = 0; // 1-12
    int day = 0;   // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

// The replaceable clock: every wait and every reading of the date or time
// goes through it, so tests can fix the date and make the waits instant.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() = 0;
    virtual void Sleep(int milliseconds) = 0;
};

// The clock in use (the system clock unless a test replaced it).
Clock& SystemClock();
// Installs a clock; nullptr goes back to the system clock.
void SetClock(std::unique_ptr<Clock> clock);

// A clock that always reads now and waits as the system clock does.
std::unique_ptr<Clock> FixedTimeClock(const DateTime& now);

} // namespace oak
