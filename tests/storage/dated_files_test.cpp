/*
 * Checks how dates held as YYMMDD integers are stepped, walked in a range, and matched to the
 * dated files in a folder. The stepping tests are pure arithmetic, while the listing tests first
 * construct a TempStore, fill it with files and then call the listing code, which is not handed
 * the store. Two rules run through the expectations: the stepper gives each month 31 days, and
 * years are ordered by century, so 99 comes before 00 and 79 means 2079. Listing results are read
 * from index 1.
 */
#include "storage/dated_files.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "storage/dates.h"
#include "support/temp_store.h"

namespace oak {
namespace {

struct StepCase {
    std::int32_t from;
    std::int32_t to;
};

TEST(NextDateNumber, StepsThroughMonthYearAndCentury) {
    // Leading zeros are dropped, as they would make the literal octal: 1 January 2000 (000101) is
    // 101, and 1231 steps to 10101. Short months still run to day 31, so 240430 gives 240431 and
    // not 240501.
    const StepCase cases[] = {{240131, 240201}, {241231, 250101}, {991231, 101},
                              {240229, 240230}, {240230, 240231}, {240231, 240301},
                              {240430, 240431}, {240105, 240106}, {791231, 800101},
                              {101, 102},       {1231, 10101}};
    for (const auto& c : cases)
        EXPECT_EQ(NextDateNumber(c.from), c.to) << c.from;
}

TEST(ForEachDateNumber, WalksFromFirstToLastAndAlwaysEnds) {
    struct Case {
        std::string label;
        std::int32_t first;
        std::int32_t last;
        std::vector<std::int32_t> visited;
    };
    // The bounds can't be compared as plain integers: 991231 to 101 is a forward walk of two days,
    // while 240106 to 240105 is empty. The last date need not be hit exactly. From 240131 the next
    // step is 240201, already past 240132, so the walk stops there. After 791231 the number moves
    // on to 800101, and the walk must end there too, although 791299 was never reached.
    const std::vector<Case> cases = {
        {"into the next month", 240130, 240202, {240130, 240131, 240201, 240202}},
        {"through a short month", 240228, 240301, {240228, 240229, 240230, 240231, 240301}},
        {"one day", 240105, 240105, {240105}},
        {"first after last", 240106, 240105, {}},
        {"into the next century", 991231, 101, {991231, 101}},
        {"ending on the last day of 2079", 791230, 791231, {791230, 791231}},
        {"a last date the walk steps over", 791231, 791299, {791231}},
        {"a last date that is no calendar day", 240130, 240132, {240130, 240131}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::int32_t> visited;
        ForEachDateNumber(c.first, c.last, [&](std::int32_t d) {
            visited.push_back(d);
            ASSERT_LT(visited.size(), 1000u) << "the walk does not end";
        });
        EXPECT_EQ(visited, c.visited);
    }
}

// Writes journals for count calendar days from first on and returns their names.
std::vector<std::string> WriteJournalDays(const test::TempStore& store, std::int32_t first,
                                          int count) {
    std::vector<std::string> written;
    fixtures::Journal journal;
    journal.Ticket().Item(12, 495);
    // The loop counts files written, not steps taken, so dates skipped below don't reduce the
    // result.
    for (std::int32_t d = first; static_cast<int>(written.size()) < count; d = NextDateNumber(d)) {
        // NextDateNumber also yields days such as 980230, which must not get a journal here.
        if (!IsValidDate(d)) continue;
        fixtures::WriteJournal(store.Path(), DateNumberText(d), journal);
        written.push_back(DateNumberText(d) + ".JOU");
    }
    return written;
}

TEST(ListDatedFiles, KeepsTheNewest730Of731) {
    test::TempStore store;
    // Both 1998 and 1999 have 365 days, so the 731st day counted from 980102 is 000102.
    const auto written = WriteJournalDays(store, 980102, 731);
    ASSERT_EQ(written.front(), "980102.JOU");
    ASSERT_EQ(written.back(), "000102.JOU");

    // The size of names sets the capacity: 731 slots hold 730 entries, since slot 0 is not
    // counted. The display vector starts empty and is sized by the call.
    std::vector<std::string> display, names(731);
    int count = 0;
    ListDatedFiles(display, names, count);
    ASSERT_EQ(count, 730);
    ASSERT_EQ(display.size(), names.size());
    for (int i = 1; i <= count; ++i)
        ASSERT_EQ(names[static_cast<std::size_t>(i)], written[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(names[1], "980103.JOU");
    EXPECT_EQ(display[1], "Jan 03, 1998 - Sat");
    EXPECT_EQ(names[728], "991231.JOU");
    EXPECT_EQ(display[730], "Jan 02, 2000 - Sun");
}

TEST(ListDatedFiles, CenturyOrderAndDisplayTexts) {
    test::TempStore store;
    for (const char* date : {"790101", "991231", "240105", "000101"})
        fixtures::WriteJournal(store.Path(), date, fixtures::Journal().Ticket());
    store.Write("REPORTS/240106.TIM", ""); // other day files are not journals
    store.Write("REPORTS/Report.RP", "");
    store.Write("REPORTS/2401050.JOU", ""); // no six-digit name

    std::vector<std::string> display, names(731);
    int count = 0;
    ListDatedFiles(display, names, count);
    ASSERT_EQ(count, 4);
    // Sorting the names as text would put 000101 first and 991231 last; the expected order is by
    // full year, from 1999 to 2079.
    const std::vector<std::string> expectedNames = {"991231.JOU", "000101.JOU", "240105.JOU",
                                                    "790101.JOU"};
    const std::vector<std::string> expectedDisplay = {"Dec 31, 1999 - Fri", "Jan 01, 2000 - Sat",
                                                      "Jan 05, 2024 - Fri", "Jan 01, 2079 - Sun"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(names[static_cast<std::size_t>(i + 1)],
                  expectedNames[static_cast<std::size_t>(i)]);
        EXPECT_EQ(display[static_cast<std::size_t>(i + 1)],
                  expectedDisplay[static_cast<std::size_t>(i)]);
    }
}

TEST(ListDatedFiles, EmptyFolderAndSmallCapacity) {
    test::TempStore store;
    std::vector<std::string> display, names(731);
    // Starting at -1 shows that the call itself stores the zero for an empty folder.
    int count = -1;
    ListDatedFiles(display, names, count);
    EXPECT_EQ(count, 0);

    WriteJournalDays(store, 240101, 10);
    // Four slots leave room for three entries, so of 240101 to 240110 the newest three remain,
    // still oldest first.
    std::vector<std::string> few(4);
    ListDatedFiles(display, few, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(few[1], "240108.JOU");
    EXPECT_EQ(few[3], "240110.JOU");
    EXPECT_EQ(display[3], "Jan 10, 2024 - Wed");
}

// The walk over one listing visits what a lookup of each day's name would find: any
// spelling of the name, days the calendar lacks, none of the other files.
TEST(ForEachListedDate, VisitsTheListedDaysOfTheWalk) {
    test::TempStore store;
    // 240129 and 240302 lie just outside the walked range, and 240131.jou checks that letter case
    // is ignored.
    for (const char* name : {"240130.JOU", "240131.jou", "240230.JOU", "240302.JOU", "240201.TIM",
                             "2402AB.JOU", "2402010.JOU", "240129.JOU"})
        store.Write(std::string("REPORTS/") + name, "");
    // A directory whose name matches and whose date is in range must not count as a file.
    store.MakeDir("REPORTS/240202.JOU");
    const DatedFileList journals("REPORTS\\", ".JOU");
    std::vector<std::int32_t> visited;
    ForEachListedDate(journals, 240130, 240301, [&](std::int32_t d) { visited.push_back(d); });
    EXPECT_EQ(visited, (std::vector<std::int32_t>{240130, 240131, 240230}));

    // Made at the time of the call: a journal written since is found by the next listing.
    store.Write("REPORTS/240201.JOU", "");
    EXPECT_FALSE(journals.Has(240201));
    EXPECT_TRUE(DatedFileList("REPORTS\\", ".JOU").Has(240201));
    EXPECT_FALSE(DatedFileList("BREAD\\", ".BRD").Has(240130));
}

} // namespace
} // namespace oak
