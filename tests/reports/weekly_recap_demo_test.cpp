#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/demo_store.h"
#include "pos/employees_and_time_cards.h"
#include "reports/weekly_recap_report.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"

namespace oak {
namespace {

constexpr std::size_t Width = 136;

// The line of the report that starts with text at column 11, or "" without one.
std::string LineOf(const std::string& report, const std::string& text) {
    for (std::size_t at = 0; at + Width <= report.size(); at += Width)
        if (report.compare(at + 10, text.size(), text) == 0) return report.substr(at, Width);
    return "";
}

int LinesStartingWith(const std::string& report, const std::string& text) {
    int n = 0;
    for (std::size_t at = 0; at + Width <= report.size(); at += Width)
        if (report.compare(at + 10, text.size(), text) == 0) ++n;
    return n;
}

// The week cell k (1 to 7, 8 the week) of a 25-character-label line, as text.
std::string CellOf(const std::string& line, int k) {
    return line.substr(35 + 12 * static_cast<std::size_t>(k - 1), 8);
}

TEST(WeeklyRecapDemo, TheDemoStoresLastWholeWeekMakesAFullRecap) {
    test::TempStore store;
    test::ScopedTestClock clock; // Tuesday, Dec 22, 2026
    test::HeadlessScreen screen;
    fixtures::WriteDemoStore(store.Path(), std::chrono::year_month_day{std::chrono::year{2026},
                                                                       std::chrono::month{12},
                                                                       std::chrono::day{22}});
    WeeklyRecapReport(261220);
    const std::string report = store.Read("REPORTS/Report.RP");
    // A line for each group that sold, the two meat groups first; the coupons group sells
    // only negative money and has none.
    const std::vector<std::string> groups = {"(+)  Subs",   "(+)  Meat Extras",    "(+)  Salads",
                                             "(+)  Drinks", "(+)  Chips, Cookies", "(+)  Catering"};
    for (const std::string& group : groups)
        EXPECT_NE(CellOf(LineOf(report, group), 8), "    0.00") << group;
    EXPECT_LT(report.find("(+)  Meat Extras"), report.find("(=)  Meat Sales"));
    EXPECT_EQ(LinesStartingWith(report, "(+)  Coupons"), 0);
    // Every figure with a value on every day of the week.
    for (const std::string label :
         {"(=)  Meat Sales", "     TOTAL NET SALES", "     Deposits", "(+)  Credit Cards",
          "     Opening Counts", "     Bread Sold", "(=)  Actual Bread Used"}) {
        const std::string line = LineOf(report, label);
        ASSERT_FALSE(line.empty()) << label;
        for (int k = 1; k <= 8; ++k)
            EXPECT_NE(CellOf(line, k), "    0.00") << label << " " << k;
    }
    // The thirteen meat and cheese items, the labour cost and all three summary lines.
    EXPECT_NE(report.find("Total Usage: $"), std::string::npos);
    EXPECT_GT(TimeCards().WeekLabourCost, 0);
    EXPECT_NE(report.find("Meat & Cheese: "), std::string::npos);
    EXPECT_NE(report.find("Labor %:"), std::string::npos);
    EXPECT_NE(report.find("Turkey Breast"), std::string::npos);
    EXPECT_NE(report.find("Cheddar"), std::string::npos);
}

} // namespace
} // namespace oak
