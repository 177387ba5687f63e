// oak-demo-store FOLDER [YYYY-MM-DD]: writes the demo store into FOLDER as it stands on
// the morning of the given day (today when none is given).

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>

#include "fixtures/demo_store.h"

namespace {

bool ParseDay(const std::string& text, std::chrono::year_month_day& day) {
    int y = 0;
    unsigned m = 0, d = 0;
    char extra = 0;
    // The trailing %c catches text after the day: "2024-05-01x" gives 4 and "2024-05" gives 2, so
    // a count of exactly 3 is what lets a date through.
    if (std::sscanf(text.c_str(), "%d-%u-%u%c", &y, &m, &d, &extra) != 3) return false;
    day = std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m},
                                      std::chrono::day{d}};
    // ok() turns away dates the calendar lacks, such as 2023-02-29 or month 13. By then day is
    // already overwritten, so a caller must drop it when the result is false.
    return day.ok();
}

std::chrono::year_month_day LocalToday() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // tm counts years from 1900 and months from 0, while chrono takes the calendar's own numbers:
    // tm_year 124 and tm_mon 4 become May 2024.
    return std::chrono::year_month_day{std::chrono::year{local->tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local->tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local->tm_mday)}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: oak-demo-store FOLDER [YYYY-MM-DD]\n");
        return 2;
    }
    std::chrono::year_month_day today = LocalToday();
    if (argc == 3 && !ParseDay(argv[2], today)) {
        std::fprintf(stderr, "oak-demo-store: not a date: %s\n", argv[2]);
        return 2;
    }
    const int year = static_cast<int>(today.year());
    // The range holds for the computer's own date too, and it is tested before WriteDemoStore so
    // that a refused day leaves the folder untouched.
    if (year < 1980 || year > 2079) {
        std::fprintf(stderr, "oak-demo-store: the store's dates run from 1980 to 2079\n");
        return 2;
    }
    try {
        const auto summary = oak::fixtures::WriteDemoStore(argv[1], today);
        std::printf("Demo store written to %s: %d days of sales, %s to %s.\n", argv[1],
                    summary.journalDays, summary.firstDay.c_str(), summary.lastDay.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "oak-demo-store: %s\n", e.what());
        return 1;
    }
    return 0;
}
