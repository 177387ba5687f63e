/*
 * Checks how cash entries pass between their work files, the shared CashData() and the fixed-width
 * lines on the screen, and how typed entries are validated. Loading fills the entries and leaves
 * the lines empty; FormatCashLines() then builds one line per entry. When lines are merged with
 * those of the work file, FollowCashLines() works out the entries behind them from both lists. The
 * later checks need no file: they clamp the month and day, convert amount text to hundredths, and
 * match each refusal with its warning.
 */
#include "daily/cash_entries.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "storage/data_files.h"
#include "support/temp_store.h"

namespace oak {
namespace {

TEST(CashLines, LineShowsDateWeekdayAndAmountAndHidesTheDate) {
    struct Case {
        const char* date;
        std::int32_t amount;
        const char* line;
    };
    // A line is 18 characters of date and weekday, 10 of amount and 6 of raw date, 34 together.
    // The two-digit year picks its century: 99 is 1999, while 00 and 24 are 2000 and 2024.
    const Case cases[] = {
        {"020105", 123450, "Jan 05, 2002 - Sat   1234.50020105"},
        {"991231", -50, "Dec 31, 1999 - Fri     -0.50991231"},
        {"000229", 9999999, "Feb 29, 2000 - Tue  99999.99000229"},
        {"240101", -999999, "Jan 01, 2024 - Mon  -9999.99240101"},
    };
    for (const Case& c : cases) {
        const CashEntry entry{c.date, c.amount};
        const std::string line = CashLine(entry);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), 34u);
        // The raw date at the end lets the entry be read back without parsing the month name.
        EXPECT_EQ(CashEntryFromLine(line), entry) << c.line;
    }
}

TEST(CashLines, ADateTheCalendarLacksAndAnAmountTooWideKeepTheColumns) {
    const std::string invalid = CashLine({"020231", 100});
    // The weekday at offsets 15 to 17 is left unchecked; what matters is that the amount still
    // starts at 18 and the raw date is kept unaltered.
    EXPECT_EQ(invalid.substr(0, 15), "Invalid Date - ");
    EXPECT_EQ(invalid.substr(18), "      1.00020231");
    // Only a damaged file has such an amount: the line marks it and stays 34 wide.
    const std::string wide = CashLine({"020105", 12345678});
    EXPECT_EQ(wide.size(), 34u);
    // 123456.78 needs more digits than the column shows, so it is marked with a percent sign. Such
    // a line no longer holds the exact amount, which is why merging has to go back to the entries.
    EXPECT_EQ(CashColumn::Amount.Text(wide).substr(0, 1), "%");
    EXPECT_EQ(CashColumn::Date.Text(wide), "020105");
}

class CashWorkFiles : public ::testing::Test {
protected:
    test::TempStore store;
};

TEST_F(CashWorkFiles, LoadingReadsAtMostAHundredWholeRecords) {
    std::vector<fixtures::CashEntry> hundredAndOne;
    // Days run from 10 to 29 and amounts from -50 to 50, so neighbouring records differ and a
    // shifted or skipped one would be noticed.
    for (int i = 0; i < 101; ++i)
        hundredAndOne.push_back({"0201" + std::to_string(10 + i % 20), i - 50});
    const std::vector<fixtures::CashEntry> two = {{"020105", 123450}, {"020106", -1}};
    struct Case {
        std::string label;
        bool exists;
        std::string bytes;
        std::vector<fixtures::CashEntry> expected;
    };
    const std::vector<Case> cases = {
        {"missing", false, "", {}},
        {"empty", true, "", {}},
        {"two", true, fixtures::CashEntryBytes(two), two},
        {"a fragment at the end", true, fixtures::CashEntryBytes(two) + "02010", two},
        {"more than a hundred",
         true,
         fixtures::CashEntryBytes(hundredAndOne),
         {hundredAndOne.begin(), hundredAndOne.begin() + 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove("DATA/CashAdj.~MP");
        if (c.exists) store.Write("DATA/CashAdj.~MP", c.bytes);
        // CashData() outlives each case. A stale entry and a set Changed flag are planted so that
        // a load which failed to replace or reset them would be caught, above all when the file is
        // missing.
        CashData().Entries = {{"999999", 1}};
        CashData().Lines.Changed = true;
        LoadCashEntries(CashKind::CashAdjustments);
        ASSERT_EQ(CashData().Count(), static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(CashData().Entries[i], (CashEntry{c.expected[i].date6, c.expected[i].cents}));
        // Loading alone builds no lines; they stay empty until FormatCashLines() runs.
        EXPECT_EQ(CashData().Lines.Count, 0);
        EXPECT_FALSE(CashData().Lines.Changed);
        FormatCashLines();
        ASSERT_EQ(CashData().Lines.Count, CashData().Count());
        for (int n = 1; n <= CashData().Count(); ++n)
            EXPECT_EQ(CashData().Lines.Line(n), CashLine(CashData().Entries[n - 1]));
        // Loading a missing file must not create it.
        EXPECT_EQ(store.Exists("DATA/CashAdj.~MP"), c.exists);
    }
}

TEST_F(CashWorkFiles, SavingRewritesTheWholeFileOfTheKind) {
    const char* const files[] = {"DATA/Deposit.~MP", "DATA/PayOut.~MP", "DATA/CashAdj.~MP",
                                 "DATA/CCSettle.~MP"};
    for (int kind = CashKind::First; kind <= CashKind::Last; ++kind) {
        SCOPED_TRACE(kind);
        // The filler shows whether the save truncates: any of the 95 old bytes left behind the new
        // records would make the comparison fail.
        store.Write(files[kind - 1], std::string(95, 'x'));
        // The second amount depends on the kind, so records saved to the wrong file would not
        // match.
        CashData().Entries = {{"020105", 123450}, {"020106", -kind}};
        SaveCashEntries(kind);
        EXPECT_EQ(store.Read(files[kind - 1]),
                  fixtures::CashEntryBytes({{"020105", 123450}, {"020106", -kind}}));
        CashData().Entries.clear();
        SaveCashEntries(kind);
        EXPECT_TRUE(store.Exists(files[kind - 1]));
        EXPECT_EQ(store.Read(files[kind - 1]), "");
    }
    // Every save has to close its file, the empty ones included.
    EXPECT_EQ(OpenFileList(), "");
}

// Lines put together from this screen's and the work file's: each line takes an entry
// it shows, this screen's first, so amounts too wide for the line come back whole.
TEST_F(CashWorkFiles, TheEntriesFollowLinesBroughtByAMerge) {
    const CashEntry mineWide{"020105", 12345678};
    const CashEntry theirsWide{"020105", 12345679}; // shown alike
    const CashEntry mine{"020106", 500}, theirs{"020107", 600}, twice{"020108", 700};
    // The following cases rest on this: both amounts give the same text, so a line alone cannot
    // tell which entry it stands for.
    ASSERT_EQ(CashLine(mineWide), CashLine(theirsWide));
    struct Case {
        const char* label;
        std::vector<CashEntry> entries, file, merged;
    };
    // In the third case one line matches both 12345678 and 12345679, and this screen's 12345678 is
    // taken. In the fourth, two equal lines use up one entry from each list, so the entry appears
    // twice.
    const Case cases[] = {
        {"mine, then theirs added", {mineWide, mine}, {mineWide, theirs}, {mineWide, mine, theirs}},
        {"a wide amount only the file has", {mine}, {theirsWide, mine}, {theirsWide, mine}},
        {"one wide line on both: this screen's entry", {mineWide}, {theirsWide}, {mineWide}},
        {"both hold the same entry once: it is taken twice", {twice}, {twice}, {twice, twice}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CashData().Entries = c.entries;
        // Both lists must be in place before FollowCashLines(), which replaces Entries with the
        // result.
        CashData().FileEntries = c.file;
        TableLines lines;
        lines.Clear(MaxCashEntries);
        for (const CashEntry& entry : c.merged)
            lines.Append(CashLine(entry));
        FollowCashLines(lines);
        EXPECT_EQ(CashData().Entries, c.merged);
    }
}

TEST_F(CashWorkFiles, TheFileLinesAreTheFileEntriesOneLineEach) {
    fixtures::WriteCashWork(store.Path(), 2, {{"020105", 12345678}, {"020106", -40}});
    CashData().Entries = {{"999999", 1}};
    TableLines lines;
    LoadCashFileLines(CashKind::PayOuts, lines);
    const std::vector<CashEntry> file = {{"020105", 12345678}, {"020106", -40}};
    EXPECT_EQ(CashData().FileEntries, file);
    // The screen's own entries stay untouched, since the merge still needs them beside the file's.
    EXPECT_EQ(CashData().Entries, (std::vector<CashEntry>{{"999999", 1}}));
    ASSERT_EQ(lines.Count, 2);
    EXPECT_EQ(lines.Line(1), CashLine(file[0]));
    EXPECT_EQ(lines.Line(2), CashLine(file[1]));
    // Lines is sized to the full capacity whatever the file holds; Count says how many are in use.
    EXPECT_EQ(lines.Lines.size(), static_cast<std::size_t>(MaxCashEntries));
}

TEST(CashEntryChecks, MonthAndDayAreBroughtIntoRange) {
    struct Case {
        std::string text;
        int month, day;
    };
    // Text that is empty, zero or negative becomes 1, and larger values stop at 12 or 31. The day
    // is clamped without regard to the month, so Feb 31 passes here and is refused by
    // CheckCashEntry().
    const Case cases[] = {{"00", 1, 1},   {"0", 1, 1},    {"", 1, 1},     {"-3", 1, 1},
                          {"01", 1, 1},   {"12", 12, 12}, {"13", 12, 13}, {"31", 12, 31},
                          {"32", 12, 31}, {"99", 12, 31}, {"7", 7, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClampedMonth(c.text), c.month) << "'" << c.text << "'";
        EXPECT_EQ(ClampedDay(c.text), c.day) << "'" << c.text << "'";
    }
}

TEST(CashEntryChecks, AcceptRefusesNoAmountAWideAmountAndADayTheMonthLacks) {
    struct Case {
        std::string amount;
        int month, day, year;
        CashEntryProblem problem;
        std::string warning;
    };
    // The limits differ by sign because -9999.99 and 99999.99 both take 8 characters. Feb 29 is
    // accepted for year 0, as 2000 is a leap year, and refused for year 1.
    const Case cases[] = {
        {" 1234.50", 1, 5, 2, CashEntryProblem::None, ""},
        {"   -0.01", 1, 5, 2, CashEntryProblem::None, ""},
        {"99999.99", 12, 31, 79, CashEntryProblem::None, ""},
        {"-9999.99", 2, 29, 0, CashEntryProblem::None, ""},
        {"    0.00", 1, 5, 2, CashEntryProblem::NoAmount, "You must enter a valid amount!"},
        {"", 1, 5, 2, CashEntryProblem::NoAmount, "You must enter a valid amount!"},
        {"abc", 1, 5, 2, CashEntryProblem::NoAmount, "You must enter a valid amount!"},
        {"100000.00", 1, 5, 2, CashEntryProblem::AmountOutOfRange,
         "The amount must lie between -9999.99 and 99999.99!"},
        {"-10000", 1, 5, 2, CashEntryProblem::AmountOutOfRange,
         "The amount must lie between -9999.99 and 99999.99!"},
        {"    5.00", 2, 31, 2, CashEntryProblem::NoSuchDay, "Feb 2002 has only 28 days!"},
        {"    5.00", 2, 29, 1, CashEntryProblem::NoSuchDay, "Feb 2001 has only 28 days!"},
        {"    5.00", 4, 31, 99, CashEntryProblem::NoSuchDay, "Apr 1999 has only 30 days!"},
        // The amount is checked first.
        {"    0.00", 2, 30, 2, CashEntryProblem::NoAmount, "You must enter a valid amount!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount + " " + std::to_string(c.month) + "/" + std::to_string(c.day));
        CashEntryTyped typed;
        typed.Month = c.month;
        typed.Day = c.day;
        typed.Year = c.year;
        // Blank or non-numeric text turns into 0 here, so it is refused in the same way as a typed
        // 0.00.
        typed.Amount = TextHundredths(c.amount);
        EXPECT_EQ(CheckCashEntry(typed), c.problem);
        // The typed entry is passed along because the day warning names its month and year, as in
        // "Feb 2001 has only 28 days!".
        EXPECT_EQ(CashEntryWarning(c.problem, typed), c.warning);
    }
}

TEST(CashEntryChecks, TypedAmountsAreRoundedToTheCent) {
    EXPECT_EQ(TextHundredths("1234.5"), 123450);
    EXPECT_EQ(TextHundredths("  -12.34"), -1234);
    EXPECT_EQ(TextHundredths("0.07"), 7);
    // In binary floating point 19.99 * 100 falls just below 1999, so cutting off the fraction
    // instead of rounding would lose a cent.
    EXPECT_EQ(TextHundredths("19.99"), 1999);
    EXPECT_EQ(TextHundredths(""), 0);
    CashEntryTyped typed;
    typed.Month = 1;
    typed.Day = 5;
    typed.Year = 2;
    // Year, month and day are each padded to two digits, so 2, 1 and 5 give 020105.
    EXPECT_EQ(typed.Date(), "020105");
}

} // namespace
} // namespace oak
