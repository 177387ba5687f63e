/*
 * Runs the weekly recap on small stores written to a temporary folder and compares what comes out
 * with figures worked out by hand. The fixture tests write a week's journals, counts, time cards
 * and purchases, call WeeklyRecapReport, cut REPORTS/Report.RP into 136-column lines and compare
 * these with lines built by the text helpers. The WeeklyRecapWeek tests skip the printed text:
 * they load the lookups, make a WeekJournals for the week end, pass both to GatherWeek and read
 * the day figures. The files must be written before those calls. Labour cost, report settings and
 * the current folder are shared by the whole program, so some tests check or restore them.
 */
#include "reports/weekly_recap_report.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "pos/employees_and_time_cards.h"
#include "report_output/report_output.h"
#include "report_output/report_writer.h"
#include "reports/weekly_recap_layout.h"
#include "runtime/settings.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "tables/plu_assignments.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

namespace fx = fixtures;
constexpr std::size_t Width = 136;

// A 136-column line with texts placed at their columns.
std::string At(std::initializer_list<std::pair<int, std::string>> pieces) {
    // Columns count from 1, so column 11 is index 10. Later pieces overwrite earlier ones where
    // they overlap.
    std::string line(Width, ' ');
    for (const auto& [column, text] : pieces)
        line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    // A piece that runs past the right edge makes the string longer, so it is cut back to the
    // width here.
    return line.substr(0, Width);
}
std::string Centred(const std::string& text) {
    // An odd blank goes to the right: SALES RECAP has 11 characters, (136 - 11) / 2 is 62, and the
    // text starts at column 63. The text must not be longer than Width, as the subtraction is
    // unsigned.
    return At({{static_cast<int>((Width - text.size()) / 2 + 1), text}});
}
const std::string Blank(Width, ' ');

// Eight cells of hundredths in 8 columns with 2 decimals, separated by separator.
std::string Cells(const std::vector<long long>& hundredths, const std::string& separator) {
    // The separator stands between cells, not before the first or after the last, so callers add a
    // leading or closing sign themselves. 1300 becomes "   13.00".
    std::string text;
    for (std::size_t i = 0; i < hundredths.size(); ++i) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%8.2f", static_cast<double>(hundredths[i]) / 100.0);
        text += (i > 0 ? separator : "") + cell;
    }
    return text;
}
// Three days, four days without a date, the week.
std::vector<long long> Week(long long mon, long long tue, long long wed, long long total) {
    // Days after the week end have blank dates but still print 0.00 in the figure lines. The total
    // is passed in, not summed, because for averages and percentages the week's value is not the
    // sum of its days.
    return {mon, tue, wed, 0, 0, 0, 0, total};
}
std::string Money(const std::string& label, const std::vector<long long>& v) {
    // With a 25-character label the first cell starts at column 36. Eight columns and a
    // four-column separator put the next at 48, and the week's cell at 120. The label brings the
    // first dollar sign.
    return At({{11, label + Cells(v, "   $")}});
}
std::string Count(const std::string& label, const std::vector<long long>& v) {
    return At({{11, label + Cells(v, "    ")}});
}
// The dashes run from column 11 to 128, one past the week's cell, which ends at 127; the percent
// sign of the Heftier line stands there.
const std::string Rule = At({{11, std::string(118, '-')}});
const std::string DatesLine = At({{36, "01/08/24    01/09/24    01/10/24"}});
const std::string NamesWithTotals = At({{38, "Mon"}, {50, "Tue"}, {62, "Wed"}, {120, "Totals"}});
// These headings stand one column further right than those with Totals, and both spacings are part
// of the expected text.
const std::string NamesOnly = At({{39, "Mon"}, {51, "Tue"}, {63, "Wed"}});

// The fixture store of the week Monday 240108 to Wednesday 240110.
class WeeklyRecap : public ::testing::Test {
protected:
    test::TempStore store;
    test::ScopedTestClock clock; // Dec 22, 2026, 9:30am
    test::HeadlessScreen screen;

    void SetUp() override {
        const auto& p = store.Path();
        // Groups 9 and 100 get no name on purpose, so that the report has to make up a label from
        // the number.
        fx::WriteGroupNames(p, {{1, "Subs"}, {2, "Drinks"}, {5, "Catering"}});
        // List 1 holds the groups that stand above Meat Sales. List 2 holds catering, whose 40.00
        // is left out of Average Ticket: Monday is (57.00 - 40.00) / 2 tickets = 8.50.
        fx::WriteSalesGroupList(p, 1, {1, 100});
        fx::WriteSalesGroupList(p, 2, {5});
        fx::WritePluQuantities(p, 1, {{60, 300}});
        fx::WritePluQuantities(p, 2, {{2, 100}});
        fx::WritePluQuantities(p, 3, {{1, 100}, {2, 200}});
        fx::WriteSubPlus(p, {1, 2});
        // Monday sells one each of PLUs 1, 2, 60 and 1200, so Bread Sold is 50 + 100 + 300 + 25 =
        // 475 hundredths, or 4.75.
        fx::WriteRecipe(p, 1, {{1, 50}, {2, 100}, {60, 300}});
        fx::WriteRecipe(p, 2, {{1200, 25}});

        fx::Journal mon;
        // The item money adds up to net sales: 500 + 800 + 200 - 100 + 0 + 4000 + 300 = 5700. The
        // 300 of group 150 has no line of its own but counts in Subtotal and net sales. Taxes of
        // 115 and 330 bring GROSS SALES to 6145.
        mon.Ticket(1)
            .Item(1, 500, 1)
            .Item(2, 800, 1)
            .Item(40, 200, 2)
            .Item(90, -100, 7)
            .Item(41, 0, 100) // a meat group without money still shows its line
            .Tax(115)
            .Ticket(1)
            .Item(60, 4000, 5)
            .Item(-1200, 300, 150) // PLU 1200 of a group without a row
            .Tax(330, 1012)
            .Cash(fx::CashDeposit, 3000)
            .Cash(fx::CashCardSettlement, 2500)
            .Cash(fx::CashPayOut, 500)
            .Cash(fx::CashAdjustment, 45);
        fx::WriteJournal(p, "240108", mon);
        // A ticket reversed on Tuesday whose next start comes only on Wednesday.
        fx::Journal tue;
        // PLU 1 is sold and taken back, so Units Sold stays 0. The remaining -200 of item money
        // and -16 of tax make GROSS SALES -216.
        tue.Ticket(1).Item(1, 500, 1).Reversed().Item(1, -500, 1).Item(40, -200, 2).Tax(-16);
        fx::WriteJournal(p, "240109", tue);
        fx::Journal wed;
        // This item comes before Wednesday's first ticket, so Tuesday's reversed sign still holds
        // and takes back the 200 units of PLU 2. The same item in the next ticket adds them again,
        // which leaves Units Sold at 0. Cash code 7 and the plain row at the end change no figure
        // on the report.
        wed.Item(2, -800, 1)
            .Ticket(0)
            .Item(2, 800, 1)
            .Item(41, 250, 2)
            .Ticket(5)
            .Item(40, 200, 2)
            .Item(13, 0, 3) // another group without money: no line, no coupon
            .Item(42, 150, 9)
            .Tax(37)
            .Cash(fx::CashDeposit, 400)
            .Cash(7, 999)
            .Row({3001, 637, 0, 0, 0});
        fx::WriteJournal(p, "240110", wed);
        // A day after the week end is not read.
        fx::Journal thu;
        // The amount is large so that a figure read from Thursday by mistake would stand out.
        thu.Ticket(1).Item(1, 99999, 1);
        fx::WriteJournal(p, "240111", thu);

        // Monday's two records are added: opening 1200, baked 600, closing 850, so Actual Bread
        // Used is 1200 + 600 - 850 = 950. Bread Used is 475 sold + 50 thrown out + 25 free = 550,
        // and Over/Short is 550 - 950 = -400. Tuesday has no file and shows zeros.
        fx::WritePostedCounts(
            p, "240108", fx::PostedRecords({{1, 1000, 600, 50, 25, 700}, {2, 200, 0, 0, 0, 150}}));
        fx::WritePostedCounts(p, "240110", fx::PostedRecords({{1, 700, 0, 0, 0, 690}}));

        // The second list holds the pay rates in cents for the jobs in the first. A time card
        // names a job, so Ann's card for job 5 is paid at 7.00, not 6.50.
        fx::WriteEmployees(p, {{17, "Ann", "Lee", {3, 5, 0, 0, 0}, {650, 700, 0, 0, 0}},
                               {42, "Bo", "Ruiz", {1, 2, 0, 0, 0}, {1125, 1400, 0, 0, 0}}});
        fx::WriteTimeCards(p, "240108", {{17, 5, 900, 1730}, {42, 2, 1200, 1220}});
        // This shift runs past midnight: 22:00 to 6:00 counts as 8 hours on Tuesday.
        fx::WriteTimeCards(p, "240109", {{42, 1, 2200, 600}});

        fx::WriteInvItems(p,
                          {{300, "Napkins", 2450}, {102, "Ham", 399}, {101, "Turkey Breast", 489}});
        // Napkins are counted and bought as well, but are not on this list and so get no line in
        // the meat and cheese section.
        fx::WriteMandC(p, {101, 102});
        // The beginning inventory is the count of the Sunday before the week, the ending inventory
        // that of the week end. Turkey Breast: 5000 + 1000 received - 2499 = 3501 used.
        fx::WriteInventoryCounts(p, "240107", {{101, 5000}, {102, 3000}, {300, 100}});
        fx::WriteInventoryCounts(p, "240110", {{101, 2499}, {102, 2800}});
        // The purchases of 240106 and 240111 lie just outside the week and must not show up as
        // received. Within the week, the records that start with 1 or 3 add nothing: Ham receives
        // 550, not 555.
        fx::WritePurchases(p, "240106", {{2, 101, 7777}});
        fx::WritePurchases(p, "240108", {{1, 0, 0}, {2, 101, 1000}});
        fx::WritePurchases(p, "240109", {{2, 102, 550}, {2, 300, 999}, {3, 102, 5}});
        fx::WritePurchases(p, "240111", {{2, 101, 5000}});
    }

    // The report has no line breaks, so lines are told apart by length alone. The loop drops an
    // incomplete last line, which is why the size is checked first; it is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::vector<std::string> ReportLines() const {
        const std::string bytes = store.Read("REPORTS/Report.RP");
        EXPECT_EQ(bytes.size() % Width, 0u);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at + Width <= bytes.size(); at += Width)
            lines.push_back(bytes.substr(at, Width));
        return lines;
    }

    // Every line of the fixture week's report from SALES RECAP to the end.
    static std::vector<std::string> SectionLines() {
        // Ratios are worked from the week's own figures, not from the daily ones. Bread Factor is
        // meat sales over bread sold without catering: 1300 / (475 - 300) = 7.43. Gross Factor is
        // net sales over actual bread used: 5700 / 950 = 6.00 on Monday and 6100 / 960 = 6.35 for
        // the week. Productivity is units over hours: 3.00 / 16.83 = 0.18.
        return {
            Centred("SALES RECAP"),
            Centred("---------------"),
            DatesLine,
            At({{19, "Group Name"}, {38, "Mon"}, {50, "Tue"}, {62, "Wed"}, {120, "Totals"}}),
            Rule,
            Money("(+)  Subs               $", Week(1300, 0, 0, 1300)),
            // Group 100 has no two-digit form: its label runs two columns wider.
            Money("(+)  Group # %100         $", Week(0, 0, 0, 0)),
            Money("(=)  Meat Sales         $", Week(1300, 0, 0, 1300)),
            Rule,
            Money("(+)  Drinks             $", Week(200, 0, 450, 650)),
            Money("(+)  Catering           $", Week(4000, 0, 0, 4000)),
            Money("(+)  Group #  9         $", Week(0, 0, 150, 150)),
            Money("(=)  Subtotal           $", Week(5800, -200, 600, 6200)),
            Money("     Less Coup/Disc     $", Week(-100, -200, 0, -300)),
            Money("     TOTAL NET SALES    $", Week(5700, -200, 600, 6100)),
            Money("     Plus Sales Tax     $", Week(445, -16, 37, 466)),
            Money("     GROSS SALES        $", Week(6145, -216, 637, 6566)),
            Blank,
            Centred("DEPOSIT RECAP"),
            Centred("-----------------"),
            Blank,
            NamesWithTotals,
            Rule,
            Money("     Deposits           $", Week(3000, 0, 400, 3400)),
            Money("(+)  Payouts            $", Week(500, 0, 0, 500)),
            Money("(+)  Credit Cards       $", Week(2500, 0, 0, 2500)),
            Money("(=)  Total Cash         $", Week(6000, 0, 400, 6400)),
            Rule,
            Money("     Cash in Drawer     $", Week(6145, -216, 637, 6566)),
            Money("     Adjustments        $", Week(45, 0, 0, 45)),
            Money("     = Cash Sales       $", Week(6190, -216, 637, 6611)),
            Rule,
            Money("     Over/Short         $", Week(-190, 216, -237, -211)),
            Blank,
            Centred("BREAD COUNTS"),
            Centred("----------------"),
            Blank,
            NamesWithTotals,
            Rule,
            Count("     Opening Counts      ", Week(1200, 0, 700, 1900)),
            Count("(+)  Baked Bread         ", Week(600, 0, 0, 600)),
            Count("(=)  Total Bread         ", Week(1800, 0, 700, 2500)),
            Count("(-)  Closing Count       ", Week(850, 0, 690, 1540)),
            Count("(=)  Actual Bread Used   ", Week(950, 0, 10, 960)),
            Count("     Catering Bread Sold ", Week(300, 0, 0, 300)),
            Rule,
            Count("     Bread Sold          ", Week(475, 0, 0, 475)),
            Count("(+)  Throw Outs          ", Week(50, 0, 0, 50)),
            Count("(+)  Free Units          ", Week(25, 0, 0, 25)),
            Count("(=)  Bread Used          ", Week(550, 0, 0, 550)),
            Count("(=)  Actual Bread Used   ", Week(950, 0, 10, 960)),
            Rule,
            Count("(=)  Over/Short          ", Week(-400, 0, -10, -410)),
            Blank,
            Centred("WEEKLY MEAT & CHEESE"),
            Centred(std::string(24, '-')),
            Blank,
            At({{19, "ITEM"},
                {35, "BEGINNING"},
                {48, "RECEIVED"},
                {63, "TOTAL"},
                {73, "ENDING"},
                {85, "USAGE"},
                {96, "PRICEPER"},
                {109, "$USAGE"},
                {121, "ORDER"}}),
            At({{35, "INVENTORY"},
                {71, "INVENTORY"},
                {85, "AMOUNT"},
                {97, "LB/CAN"},
                {109, "AMOUNT"},
                {120, "AMOUNT"}}),
            Rule,
            // Usage 35.01 at 4.89: 171.1989 dollars; the order 1.5 * 35.01 - 24.99 = 27.525
            // goes to the even 27.52.
            At({{12, "Turkey Breast"},
                {36, Cells({5000, 1000, 6000, 2499, 3501}, "    ") + "   $" +
                         Cells({489, 17120}, "   $") + "    " + Cells({2752}, "")}}),
            // Usage 7.50 at 3.99: 29.925 dollars shown as 29.93, counted as 29.92 (the
            // half goes to the even cent).
            At({{12, "Ham"},
                {36, Cells({3000, 550, 3550, 2800, 750}, "    ") + "   $" +
                         Cells({399, 2993}, "   $") + "    " + Cells({-1675}, "")}}),
            At({{94, "Total Usage: $  201.12"}}),
            Blank,
            At({{16, "Total Usage  / Meat Sales = Meat/Cheese Factor"}}),
            At({{15, std::string(48, '-')}}),
            At({{18, "$  201.12  /  $   13.00 = 1547.08%"}}),
            Blank,
            Centred("STATISTICAL INFORMATION"),
            Centred(std::string(27, '-')),
            DatesLine,
            NamesOnly,
            Rule,
            Count("     Customer Count       ", Week(200, 0, 100, 300)),
            Money("     Average Ticket      $", Week(850, 0, 600, 700)),
            Count("     Number of Heftys     ", Week(100, 0, 0, 100)),
            At({{11, "     Heftier %            " + Cells(Week(2105, 0, 0, 2105), "%   ") + "%"}}),
            Money("     Bread Factor        $", Week(743, 0, 0, 743)),
            Money("     Gross Factor        $", Week(600, 0, 6000, 635)),
            Blank,
            Centred("LABOR INFORMATION"),
            Centred(std::string(21, '-')),
            NamesOnly,
            Rule,
            Count("     # Units Sold         ", Week(300, 0, 0, 300)),
            Count("     # Man Hrs. Worked    ", Week(883, 800, 0, 1683)),
            Count("     Productivity         ", Week(34, 0, 0, 18)),
            Blank,
            Blank,
            At({{5, "Report Printed on: Dec 22, 2026    9:30am"}}),
            Blank,
        };
    }

    // Adjusted net sales are 61.00 - 0.45 = 60.55, and Labor % is 154.17 of labour over that,
    // 254.61%. The factor 1547.08% is 201.12 of usage over 13.00 of meat sales.
    static std::vector<std::string> Summary() {
        // The name comes from the folder the test runs in, so it is asked for at run time instead
        // of being written out.
        const std::string store = StoreName();
        return {
            At({{17, "      Store: " + store +
                         "        Check Average: $    7.00     Net Bread: "
                         "   7.43%          Labor $: $   154.17"}}),
            At({{17, "Week Ending: Jan 10, 2024   Customer Count:         3   Gross Bread:    "
                     "6.35%   Adj. Net Sales: $    60.55"}}),
            At({{71, "Meat & Cheese: 1547.08%          Labor %:     254.61%"}}),
        };
    }
};

// The sizes are compared first because the loop indexes both lists. A failed ASSERT leaves this
// helper but not the test that called it. The line numbers in messages count from 1.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_EQ(actual[n], expected[n]) << "line " << n + 1;
}

TEST_F(WeeklyRecap, EveryLineOfAWeekEndingOnWednesday) {
    // Two of the four heading lines are empty or blank. They leave no gap: the other two are
    // printed one below the other, with trailing blanks removed before centring.
    ManagerConfig().StoreHeader = {"Oakleaf Test Store  ", "", "12 Elm St", "   "};
    WeeklyRecapReport(240110);
    std::vector<std::string> expected = {
        Blank, Blank, Centred("Oakleaf Test Store"), Centred("12 Elm St"), Blank, Blank, Blank};
    for (const auto& line : Summary())
        expected.push_back(line);
    expected.push_back(Blank);
    for (const auto& line : SectionLines())
        expected.push_back(line);
    ExpectLines(ReportLines(), expected);
    EXPECT_EQ(ReportWriter().ReportTextName, "Oakleaf");
    EXPECT_EQ(ReportWriter().ReportWidth, 136);
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(WeeklyRecap, WithoutHeadingLinesTheSummaryStandsOnLinesTwoToFour) {
    WeeklyRecapReport(240110);
    std::vector<std::string> expected = {Blank};
    for (const auto& line : Summary())
        expected.push_back(line);
    // Three blank lines follow the summary here, against one when there is a heading.
    expected.insert(expected.end(), {Blank, Blank, Blank});
    for (const auto& line : SectionLines())
        expected.push_back(line);
    ExpectLines(ReportLines(), expected);
}

TEST_F(WeeklyRecap, WithoutAdjustedNetSalesTheThirdSummaryLineIsLeftOut) {
    // Monday alone, with adjustments equal to its net sales.
    fx::Journal mon;
    // Net sales of 500 less the adjustment of 500 leave 0, the case in which the line with Labor %
    // is dropped. This journal takes the place of the fixture's Monday.
    mon.Ticket(1).Item(40, 500, 2).Cash(fx::CashAdjustment, 500);
    fx::WriteJournal(store.Path(), "240108", mon);
    WeeklyRecapReport(240108);
    const auto lines = ReportLines();
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[2].substr(16, 25), "Week Ending: Jan 08, 2024");
    // Index 3 is where the third summary line would stand, after the blank first line and the two
    // others.
    EXPECT_EQ(lines[3], Blank);
    // A Monday week has one day: Tuesday's column is blank.
    EXPECT_EQ(lines[9].substr(35, 20), "01/08/24            ");
}

TEST_F(WeeklyRecap, TwoReportsInOneRunShowTheSameLabourCost) {
    WeeklyRecapReport(240110);
    const auto first = ReportLines();
    // The cost is in ten-thousandths of a dollar: 8.5 hours at 7.00, 0.3333 at 14.00 and 8 at
    // 11.25 make 59.50 + 4.6662 + 90.00 = 154.1662. It is kept outside the report, so a second run
    // that added to it instead of starting again would show double.
    EXPECT_EQ(TimeCards().WeekLabourCost, 1541662);
    WeeklyRecapReport(240110);
    EXPECT_EQ(TimeCards().WeekLabourCost, 1541662);
    EXPECT_EQ(ReportLines(), first);
}

// The recipes and the purchases are found with one search of their folders: spelled in
// small letters, as another workstation may have written them, they count as ever.
TEST_F(WeeklyRecap, RecipesAndPurchasesSpelledInSmallLettersCountAsEver) {
    // The expected report comes from the same store before the renaming, so the spelling of the
    // file names is all that differs.
    WeeklyRecapReport(240110);
    const auto expected = ReportLines();
    for (const char* folder : {"BREAD/RECIPE", "INV"}) {
        for (const auto& entry : std::filesystem::directory_iterator(store.Path() / folder)) {
            std::string name = entry.path().filename().string();
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values.
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The folder is changed while it is being read, so a renamed file may turn up again.
            // Its name is then already in small letters, and renaming it to itself does nothing.
            std::filesystem::rename(entry.path(), entry.path().parent_path() / name);
        }
    }
    ASSERT_TRUE(store.Exists("BREAD/RECIPE/01.rcp"));
    ASSERT_TRUE(store.Exists("INV/240109.prc"));
    WeeklyRecapReport(240110);
    ExpectLines(ReportLines(), expected);
}

TEST_F(WeeklyRecap, AReportThatCouldNotBeBuiltLeavesTheNextReportEightyColumnsWide) {
    // The key is pressed in advance, so that it is waiting when the failed report puts up its
    // warning.
    screen.Press(Key::Enter); // strikes the warning away
    {
        // 2000 bytes hold 14 lines of 136 columns, far fewer than the report has, so writing fails
        // partway. The limit ends with this block, before the next listing is written.
        test::FileSizeLimit full(2000);
        EXPECT_FALSE(BuildReport([] { WeeklyRecapReport(240110); }));
    }
    EXPECT_EQ(WindowCount(), 0);
    // A listing built next has the width of every report but the recap.
    std::string name = ReportFileName;
    ReportOpen(name);
    ReportPut(1, ReportCentred, "next");
    ReportFinish();
    // Four letters centred in 80 columns have 38 blanks on each side, and a blank line of 80
    // follows. With the recap's width left over there would be 66 on each side.
    EXPECT_EQ(store.Read("REPORTS/Report.RP"),
              std::string(38, ' ') + "next" + std::string(38, ' ') + std::string(80, ' '));
}

TEST(WeeklyRecapWeek, RunsFromMondayOverMonthAndYearEndsAndPassesNumbersThatAreNoDays) {
    test::TempStore store;
    test::HeadlessScreen screen;
    struct Case {
        std::int32_t weekEnd;
        std::vector<std::string> dates; // days 1 to 7; "" for a day number without a day
    };
    // Week ends are yymmdd numbers without leading zeros, so 101 is Jan 1, 2000 and 301 is Mar 1,
    // 2000. The cases cover a full week over a month end, two weeks over a year end, one of them
    // from 99 to 00, and a leap day.
    const Case cases[] = {
        {240505,
         {"04/29/24", "04/30/24", "05/01/24", "05/02/24", "05/03/24", "05/04/24", "05/05/24"}},
        {250101, {"12/30/24", "12/31/24", "01/01/25", "", "", "", ""}},
        {101, {"12/27/99", "12/28/99", "12/29/99", "12/30/99", "12/31/99", "01/01/00", ""}},
        {301, {"02/28/00", "02/29/00", "03/01/00", "", "", "", ""}},
    };
    // Journals on days of the weeks and on numbers that are no days (240431, 241232,
    // 000230): item money of 100 times the day of the month tells which file a figure
    // came from.
    for (const std::string day :
         {"240429", "240430", "240431", "240501", "240505", "241230", "241231", "241232", "250101",
          "991231", "000101", "000229", "000230", "000301"}) {
        fixtures::Journal journal;
        // 240430 gets 3000 and 240431 gets 3100, so a week that counted numbers instead of days
        // would show 3100 where May 1 with its 100 belongs.
        journal.Ticket(1).Item(1, 100 * std::stoi(day.substr(4, 2)), 2);
        fixtures::WriteJournal(store.Path(), day, journal);
    }
    const auto lookups = std::make_unique<WeekLookups>(LoadWeekLookups());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weekEnd);
        // Each case gets new figures, so nothing adds up from one week to the next; the lookups do
        // not depend on the week and are loaded once.
        auto week = std::make_unique<WeekFigures>();
        WeekJournals journals(c.weekEnd);
        GatherWeek(*week, journals, *lookups);
        int days = 0;
        for (int k = 1; k <= WeekDays; ++k) {
            const DayFigures& day = week->days[static_cast<std::size_t>(k)];
            // The days are numbered from 1, while the expected dates are stored from 0.
            const std::string& date = c.dates[static_cast<std::size_t>(k - 1)];
            if (date.empty()) {
                EXPECT_EQ(day.dateText, std::string(8, ' ')) << k;
                EXPECT_EQ(day.dayName, "   ") << k;
                EXPECT_EQ(day.netSales, 0) << k;
                continue;
            }
            ++days;
            EXPECT_EQ(day.dateText, date) << k;
            // Turns mm/dd/yy back into the yymmdd of the file name: 04/30/24 gives 240430.JOU. A
            // real day without a journal, such as 05/02/24, must show 0.
            const bool sold = store.Exists("REPORTS/" + date.substr(6, 2) + date.substr(0, 2) +
                                           date.substr(3, 2) + ".JOU");
            EXPECT_EQ(day.netSales, sold ? 100 * std::stoi(date.substr(3, 2)) : 0) << k;
        }
        // Days count by having a date, whether or not they have a journal.
        EXPECT_EQ(week->dayCount, days);
        EXPECT_EQ(week->days[1].dayName, "Mon");
    }
}

// The days' journals are summed apart, some at the same time; the sign a day's records
// set still reaches the items of the next days that come before their first ticket,
// across a day without a journal and a day without a ticket, and the week starts at 0.
TEST(WeeklyRecapWeek, TheTicketSignCarriesFromDayToDay) {
    test::TempStore store;
    test::HeadlessScreen screen;
    const auto& p = store.Path();
    fx::WritePluQuantities(p, PluKind::Unit, {{1, 100}});
    struct Day {
        const char* date;
        fx::Journal journal;
        bool written;
        std::int64_t unitsSold; // hundredths: 100 per unit of PLU 1
        std::int64_t subtotal;
    };
    // The sign decides how units count, while money is added as it is written. On Monday the first
    // item counts 0, then come +100 and -100. Tuesday's two items count -100 each, even the one
    // without money, which makes -200 units but a subtotal of -300.
    std::vector<Day> days;
    // Monday: an item before any ticket counts no unit, then a ticket is reversed.
    days.push_back(
        {"240108",
         fx::Journal().Item(1, 700, 1).Ticket(1).Item(1, 500, 1).Reversed().Item(1, -500, 1), true,
         0, 700});
    // Tuesday: no ticket at all, so every item is taken back.
    days.push_back({"240109", fx::Journal().Item(1, -300, 1).Item(1, 0, 1), true, -200, -300});
    // With no file to read, the reversed sign from Monday has to pass through this day unchanged.
    days.push_back({"240110", fx::Journal(), false, 0, 0});
    // Thursday: still reversed until its first ticket.
    days.push_back(
        {"240111", fx::Journal().Item(1, 200, 1).Ticket(1).Item(1, 100, 1), true, 0, 300});
    // Thursday ended on a normal ticket, so the item before Friday's first ticket counts +100 and
    // the day has 200 units.
    days.push_back(
        {"240112", fx::Journal().Item(1, 50, 1).Ticket(1).Item(1, 50, 1), true, 200, 100});
    for (const Day& day : days)
        if (day.written) fx::WriteJournal(p, day.date, day.journal);
    const auto lookups = std::make_unique<WeekLookups>(LoadWeekLookups());
    auto week = std::make_unique<WeekFigures>();
    WeekJournals journals(240112);
    GatherWeek(*week, journals, *lookups);
    ASSERT_EQ(week->dayCount, 5);
    for (std::size_t k = 1; k <= days.size(); ++k) {
        // days in the week starts at 1 and the list here at 0, hence k - 1.
        EXPECT_EQ(week->days[k].unitsSold, days[k - 1].unitsSold) << days[k - 1].date;
        EXPECT_EQ(week->days[k].subtotal, days[k - 1].subtotal) << days[k - 1].date;
    }
}

// The day files read alongside the journals and those left to the program's own thread
// (spelled otherwise, so not found as spelled) give the same figures.
TEST(WeeklyRecapWeek, DayFilesFoundOnlyInAnotherSpellingCountAsEver) {
    test::TempStore store;
    test::HeadlessScreen screen;
    const auto& p = store.Path();
    fx::WriteEmployees(p, {{17, "Ann", "Lee", {3, 0, 0, 0, 0}, {650, 0, 0, 0, 0}}});
    for (const char* date : {"240108", "240109"}) {
        fx::WriteTimeCards(p, date, {{17, 3, 900, 1730}});
        fx::WritePostedCounts(p, date, fx::PostedRecords({{1, 1000, 600, 50, 25, 700}}));
    }
    // Just the second day's files are renamed, so one week has a day found as spelled and a day
    // that is not, with the same contents to compare.
    std::filesystem::rename(p / "REPORTS/240109.TIM", p / "REPORTS/240109.tim");
    std::filesystem::rename(p / "BREAD/240109.BRD", p / "BREAD/240109.brd");
    const auto lookups = std::make_unique<WeekLookups>(LoadWeekLookups());
    auto week = std::make_unique<WeekFigures>();
    WeekJournals journals(240109);
    GatherWeek(*week, journals, *lookups);
    ASSERT_EQ(week->dayCount, 2);
    // 9:00 to 17:30 is 8.5 hours, held as 850 hundredths.
    EXPECT_EQ(week->days[1].manHours, 850);
    EXPECT_EQ(week->days[2].manHours, 850);
    EXPECT_EQ(week->days[1].opening, 1000);
    EXPECT_EQ(week->days[2].opening, 1000);
    EXPECT_EQ(week->days[2].closing, 700);
    // Both days add to one shared cost, so this shows that each card was counted once, whichever
    // way its file was found.
    EXPECT_EQ(TimeCards().WeekLabourCost, 2 * CardCost(8.5f, 650));
}

TEST(WeeklyRecapStoreName, IsTheLastFolderCutOrPaddedToEight) {
    test::TempStore store;
    // The current folder belongs to the whole process, so it is kept here and put back at the end.
    // The checks are EXPECTs, so a failed one does not skip that step.
    const auto previous = std::filesystem::current_path();
    struct Case {
        std::string folder;
        std::string name;
    };
    // STORE12 has seven letters and gets one blank; LONGSTORENAME is cut after eight.
    const Case cases[] = {{"SHOPS/STORE12", "STORE12 "}, {"A/LONGSTORENAME", "LONGSTOR"}};
    for (const auto& c : cases) {
        std::filesystem::create_directories(store.Path() / c.folder);
        std::filesystem::current_path(store.Path() / c.folder);
        EXPECT_EQ(StoreName(), c.name);
    }
    // The root has no last folder, which gives eight blanks.
    std::filesystem::current_path("/");
    EXPECT_EQ(StoreName(), "        ");
    std::filesystem::current_path(previous);
}

} // namespace
} // namespace oak
