/*
 * Runs the posted and the unposted bread usage report over small stores and compares the result
 * with pages built by hand. The fx writers lay down bread names, recipes, journals and counts, the
 * report is run for a range of days, and Page holds the expected lines. Days are chosen by their
 * index in a list of journal names whose entry 0 is an empty text, so the first day is 1. The
 * variance tests skip the page and call ReadPostedRange directly after ClearBreadDay, because the
 * day's figures are shared. The menu tests reach the same reports through key presses.
 */
#include "reports/bread_usage_report.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "pos/bread_day.h"
#include "report_output/report_writer.h"
#include "runtime/settings.h"
#include "shell/main_menu.h"
#include "storage/dates.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "tables/bread_types.h"
#include "tables/table_maintenance.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

namespace fx = fixtures;

// Used both to build the expected page and to cut the report into lines, so it has to equal the
// width the report is written with.
constexpr int Width = 80;

// An expected report page: lines of 80 blanks that texts are written into.
class Page {
public:
    // Line and column are 1-based. The line is created first if the page is still too short, and
    // the text must end within the 80 columns, or the replacement would lengthen the line and
    // shift everything after it.
    void At(int line, int column, const std::string& text) {
        Extend(line);
        lines_[static_cast<std::size_t>(line - 1)].replace(static_cast<std::size_t>(column - 1),
                                                           text.size(), text);
    }
    void Centred(int line, const std::string& text) {
        // Rounds down like the report writer: the 18 characters of "Bread Usage Report" start at
        // 62 / 2 + 1 = 32. The text must fit the page.
        At(line, static_cast<int>(Width - text.size()) / 2 + 1, text);
    }
    void Extend(int lines) {
        // Only adds lines and never removes any. A last call with the report's length therefore
        // also checks the blank lines at its end.
        while (static_cast<int>(lines_.size()) < lines)
            lines_.push_back(std::string(Width, ' '));
    }
    // Lines are joined without separators, as the report file has none.
    std::string Bytes() const {
        std::string bytes;
        for (const std::string& line : lines_)
            bytes += line;
        return bytes;
    }

private:
    std::vector<std::string> lines_;
};

// The report file as lines, for messages that show where it differs.
std::vector<std::string> AsLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size(); at += Width)
        lines.push_back(bytes.substr(at, Width));
    return lines;
}

// A count in breads as "####.##" shows it.
std::string Qty(std::int64_t hundredths) {
    char text[32];
    // Seven places hold up to 9999.99: 2025 becomes "  20.25". A larger figure would simply grow
    // wider here instead of taking the report's overflow form, so such cases spell out their text.
    std::snprintf(text, sizeof text, "%7.2f", static_cast<double>(hundredths) / 100.0);
    return text;
}

// The figures of one bread in hundredths. The order of the members matters, because the tests fill
// them by position: start, baked, thrown out, free, ending, theoretical.
struct Figures {
    std::int32_t start = 0, baked = 0, thrownOut = 0, free = 0, ending = 0, theoretical = 0;
    // What must have been used for the counts to agree: 2000 + 750 - 100 - 0 - 1900 = 750, or 7.50
    // breads.
    std::int32_t Actual() const { return start + baked - thrownOut - free - ending; }
};

// The eleven lines of a bread block.
std::vector<std::string> BlockLines(const std::string& name, const Figures& f) {
    // With its three leading blanks a block is 35 columns wide, so one placed at column 41 ends at
    // 75 and fits the page.
    const std::string rule = "   " + std::string(32, '-');
    // The variance is theoretical less actual usage, so it is negative when more was used than the
    // sales explain: 5.00 - 7.50 = -2.50. It is taken in 64 bits, because the difference of two
    // 32-bit figures may not fit in 32.
    return {"   Bread Type: " + fx::Padded(name, 20),
            rule,
            "          Start count: " + Qty(f.start),
            "          Baked count: " + Qty(f.baked),
            "      Throw Out count: " + Qty(f.thrownOut),
            "      Free Unit count: " + Qty(f.free),
            "            End count: " + Qty(f.ending),
            rule,
            "         Actual Usage: " + Qty(f.Actual()),
            "    Theoretical Usage: " + Qty(f.theoretical),
            "             Variance: " + Qty(std::int64_t{f.theoretical} - f.Actual())};
}

void PutBlock(Page& page, int line, int column, const std::string& name, const Figures& f) {
    const std::vector<std::string> block = BlockLines(name, f);
    for (std::size_t i = 0; i < block.size(); ++i)
        page.At(line + static_cast<int>(i), column, block[i]);
}

// The standard heading and the range line; the first block starts on line 11.
Page Heading(const std::string& title, int underline, const std::string& rangeLine) {
    Page page;
    page.At(2, 1, " ");
    page.Centred(4, title);
    // The underline has its own length because it is longer than the title: 32 under 27 characters
    // for the unposted report, 22 under 18 for the posted one.
    page.Centred(5, std::string(static_cast<std::size_t>(underline), '-'));
    // Reads the clock again instead of taking the time from the report, so the clock must show the
    // same time here as when the report was built.
    page.Centred(7, "Report Printed on: " + FormatLongDate(SystemDateText()) + "   " +
                        FormatTime12(SystemTimeText()));
    page.Centred(8, rangeLine);
    return page;
}

const std::string UnpostedTitle = "Unposted Bread Usage Report";
const std::string PostedTitle = "Bread Usage Report";

class BreadUsageReportTest : public ::testing::Test {
protected:
    // The store of this fixture is a plain TempStore, which leaves the writer alone, so the
    // fixture resets it before and after each test.
    void SetUp() override { ReportWriter().Reset(); }
    void TearDown() override { ReportWriter().Reset(); }

    std::string Report() const { return store.Read("REPORTS/Report.RP"); }
    void ExpectReport(const Page& page) const {
        EXPECT_EQ(AsLines(Report()), AsLines(page.Bytes()));
    }
    void Breads(const std::map<int, std::string>& names) const {
        fx::WriteBreadTypes(store.Path(), names);
    }
    // The date is written as six digits, year, month and day, as in the names of the journals.
    void Posted(const std::string& date6, const std::vector<fx::PostedCount>& records) const {
        fx::WritePostedCounts(store.Path(), date6, records);
    }

    test::HeadlessScreen screen;
    test::TempStore store;
    test::ScopedTestClock clock;
};

// The figures each bread gets in the layout cases, told apart by its number.
Figures FiguresOf(int bread) {
    // Bread 20 gets 20.25 start, 200.00 baked, 2.00 thrown out, 0.20 free and 10.00 ending. The
    // theoretical usage is 0 because the layout cases write no journal.
    return {bread * 100 + 25, bread * 1000, bread * 10, bread, bread * 50, 0};
}

// ---- Column layout ------------------------------------------------------------------

struct Placement {
    int bread, line, column;
};

// Blocks are 11 lines high and their rows stand 13 lines apart, at 11, 24 and 37. The length
// follows from that: one row ends the report at 24, two at 37, three at 50, and without any bread
// it is 11.
struct LayoutCase {
    std::string name;
    bool posted;
    std::vector<int> breads;
    std::vector<Placement> blocks;
    int lines; // the report's length: its last line is the end-of-report blank
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockLayout : public BreadUsageReportTest,
                    public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BlockLayout, BlocksStandWhereTheColumnRulesPutThem) {
    const LayoutCase& c = GetParam();
    std::map<int, std::string> names;
    // The same figures are collected in both shapes, the five work files and the posted records,
    // but only the shape that the case asks for is written.
    std::vector<fx::BreadCount> start, end, baked, thrownOut, free;
    std::vector<fx::PostedBread> posted;
    for (int b : c.breads) {
        names[b] = "Bread " + std::to_string(b);
        const Figures f = FiguresOf(b);
        start.push_back({b, f.start});
        end.push_back({b, f.ending});
        baked.push_back({b, f.baked});
        thrownOut.push_back({b, f.thrownOut});
        free.push_back({b, f.free});
        posted.push_back({b, f.start, f.baked, f.thrownOut, f.free, f.ending});
    }
    Breads(names);
    if (c.posted) {
        Posted("261221", fx::PostedRecords(posted));
    } else {
        fx::WriteCountWork(store.Path(), fx::CountWork::Start, start);
        fx::WriteCountWork(store.Path(), fx::CountWork::End, end);
        fx::WriteCountWork(store.Path(), fx::CountWork::Baked, baked);
        fx::WriteCountWork(store.Path(), fx::CountWork::ThrowOut, thrownOut);
        fx::WriteCountWork(store.Path(), fx::CountWork::Free, free);
    }
    // The day is in the list although no journal file exists for it. Both reports must take that
    // as a day without sales.
    const std::vector<std::string> dates = {"", "261221.JOU"};
    // BreadUsageReport puts the two indexes into date order in the caller's variables, so they
    // cannot be constants.
    int first = 1, second = 1;
    if (c.posted)
        BreadUsageReport(first, second, dates);
    else
        UnpostedBreadUsageReport(first, second, dates);

    Page page =
        c.posted ? Heading(PostedTitle, 22, "Report For: Dec 21, 2026 -----> Dec 21, 2026")
                 : Heading(UnpostedTitle, 32, "Using Sales from: Dec 21, 2026 -----> Dec 21, 2026");
    for (const Placement& p : c.blocks)
        PutBlock(page, p.line, p.column, names[p.bread], FiguresOf(p.bread));
    // Comes after the blocks and adds the blank lines below them.
    page.Extend(c.lines);
    ExpectReport(page);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockLayout,
    ::testing::Values(LayoutCase{"UnpostedOneToFour",
                                 false,
                                 {1, 2, 3, 4},
                                 {{1, 11, 1}, {2, 11, 41}, {3, 24, 1}, {4, 24, 41}},
                                 37},
                      LayoutCase{"PostedOneToFour",
                                 true,
                                 {1, 2, 3, 4},
                                 {{1, 11, 1}, {2, 11, 41}, {3, 24, 1}, {4, 24, 41}},
                                 37},
                      LayoutCase{"UnpostedOnlyTwenty", false, {20}, {{20, 11, 1}}, 24},
                      LayoutCase{"PostedOnlyTwenty", true, {20}, {{20, 11, 1}}, 24},
                      LayoutCase{"UnpostedOneToThreeLastAloneOnTheLeft",
                                 false,
                                 {1, 2, 3},
                                 {{1, 11, 1}, {2, 11, 41}, {3, 24, 1}},
                                 37},
                      LayoutCase{"PostedOneTwoFourGoesUnderTwo",
                                 true,
                                 {1, 2, 4},
                                 {{1, 11, 1}, {2, 11, 41}, {4, 24, 41}},
                                 37},
                      LayoutCase{"UnpostedOneTwoFourBackOnTheLeft",
                                 false,
                                 {1, 2, 4},
                                 {{1, 11, 1}, {2, 11, 41}, {4, 24, 1}},
                                 37},
                      // After a right block the next bread in use starts the left column again.
                      LayoutCase{"PostedAfterAGapTheRightColumnThenTheLeft",
                                 true,
                                 {2, 3, 5, 6},
                                 {{2, 11, 1}, {3, 11, 41}, {5, 24, 41}, {6, 37, 1}},
                                 50},
                      LayoutCase{"UnpostedAfterAGapSideBySide",
                                 false,
                                 {2, 3, 5, 6},
                                 {{2, 11, 1}, {3, 11, 41}, {5, 24, 1}, {6, 24, 41}},
                                 37},
                      LayoutCase{"NoBreadInUse", true, {}, {}, 11}),
    [](const auto& info) { return info.param.name; });

// ---- Figures ------------------------------------------------------------------------

// Three journal days of sales for two breads: PLU 12 sells 3 units on the
// 19th and 5 on the 21st; PLU 13 one net unit on the 20th (two sold, one on a
// reversed ticket).
void WriteSalesStore(const test::TempStore& store) {
    fx::WriteBreadTypes(store.Path(), {{1, "White"}, {2, "Wheat"}});
    // Each recipe entry is a PLU and the hundredths of a bread that one unit takes: PLU 12 uses
    // 0.50 White and 1.00 Wheat, PLU 13 uses 1.00 White and 0.25 Wheat.
    fx::WriteRecipe(store.Path(), 1, {{12, 50}, {13, 100}});
    fx::WriteRecipe(store.Path(), 2, {{12, 100}, {13, 25}});
    fx::Journal threeOf12, fiveOf12;
    // An item belongs to the ticket begun last, so each journal needs its ticket before the loop
    // adds items.
    threeOf12.Ticket();
    fiveOf12.Ticket();
    for (int unit = 0; unit < 5; ++unit) {
        if (unit < 3) threeOf12.Item(12, 495);
        fiveOf12.Item(12, 495);
    }
    fx::WriteJournal(store.Path(), "261219", threeOf12);
    fx::WriteJournal(
        store.Path(), "261220",
        fx::Journal().Ticket().Item(13, 300).Item(13, 300).Ticket().Reversed().Item(13, -300));
    fx::WriteJournal(store.Path(), "261221", fiveOf12);
}

// Entry 0 stays empty so that the chosen indexes count from 1: here 1 is the 19th and 3 the 21st.
const std::vector<std::string> ThreeDays = {"", "261219.JOU", "261220.JOU", "261221.JOU"};

TEST_F(BreadUsageReportTest, UnpostedFiguresFromTheWorkFilesAndTheSalesOfTheRange) {
    WriteSalesStore(store);
    fx::WriteCountWork(store.Path(), fx::CountWork::Start, {{1, 2000}, {2, 1000}});
    // White appears twice, and both records count: 500 + 250 = 750. A bread that a work file does
    // not name, such as Wheat among the throw-outs, counts as 0.
    fx::WriteCountWork(store.Path(), fx::CountWork::Baked, {{1, 500}, {2, 300}, {1, 250}});
    fx::WriteCountWork(store.Path(), fx::CountWork::ThrowOut, {{1, 100}});
    fx::WriteCountWork(store.Path(), fx::CountWork::Free, {{2, 50}});
    fx::WriteCountWork(store.Path(), fx::CountWork::End, {{1, 1900}, {2, 1200}});
    // Taken before the reports run, to check that each of them closes every window it opens.
    const int windows = WindowCount();

    Page page = Heading(UnpostedTitle, 32, "Using Sales from: Dec 19, 2026 -----> Dec 21, 2026");
    // White: 8 x 0.50 + 1 x 1.00; Wheat: 8 x 1.00 + 1 x 0.25.
    PutBlock(page, 11, 1, "White", {2000, 750, 100, 0, 1900, 500});
    PutBlock(page, 11, 41, "Wheat", {1000, 300, 0, 50, 1200, 825});
    page.Extend(24);
    // The later date chosen first gives the same report.
    for (const auto& [first, second] : {std::pair{1, 3}, std::pair{3, 1}}) {
        SCOPED_TRACE(first);
        UnpostedBreadUsageReport(first, second, ThreeDays);
        ExpectReport(page);
        EXPECT_EQ(ReportWriter().ReportTextName, "U-Brduse");
        EXPECT_EQ(WindowCount(), windows);
    }
}

TEST_F(BreadUsageReportTest, UnpostedRangeOfOneDayTakesOnlyThatDaysSales) {
    WriteSalesStore(store);
    // Only the one net unit of PLU 13 falls on this day, which gives 1.00 White and 0.25 Wheat;
    // the eight units of PLU 12 on the days around it must stay out. No work files exist, so all
    // counts are 0, yet both breads still get their blocks.
    UnpostedBreadUsageReport(2, 2, ThreeDays);
    Page page = Heading(UnpostedTitle, 32, "Using Sales from: Dec 20, 2026 -----> Dec 20, 2026");
    PutBlock(page, 11, 1, "White", {0, 0, 0, 0, 0, 100});
    PutBlock(page, 11, 41, "Wheat", {0, 0, 0, 0, 0, 25});
    page.Extend(24);
    ExpectReport(page);
}

// A posted range over journal days 261219 and 261221 (261218 before it); the
// posted file of 261220, a day without a journal, is not read.
void WritePostedRange(const test::TempStore& store) {
    fx::WriteBreadTypes(store.Path(), {{1, "White"}, {2, "Wheat"}});
    // A posted count is a kind, a bread and an amount; kind 1 is a start count, 2 a baked count
    // and 5 an ending count. White's ending of 15.00 equals its start on the 19th, so that day
    // gives no variance for White.
    fx::WritePostedCounts(store.Path(), "261218", {{5, 1, 1500}});
    fx::WritePostedCounts(
        store.Path(), "261219",
        fx::PostedRecords({{1, 1500, 400, 50, 10, 1200}, {2, 300, 100, 0, 0, 200}}));
    // Amounts far from those of the other days, so that reading this file by mistake would change
    // the sums.
    fx::WritePostedCounts(store.Path(), "261220", fx::PostedRecords({{1, 9999, 7777, 0, 0, 5555}}));
    std::vector<fx::PostedCount> last =
        fx::PostedRecords({{1, 1000, 600, 0, 0, 800}, {2, 200, 50, 0, 0, 100}});
    // Breads outside 1 to 20 and unknown kinds are no counts.
    last.push_back({2, 21, 5000});
    last.push_back({2, 0, 5000});
    last.push_back({9, 1, 5000});
    fx::WritePostedCounts(store.Path(), "261221", last);
}

const std::vector<std::string> PostedDays = {"", "261218.JOU", "261219.JOU", "261221.JOU"};

TEST_F(BreadUsageReportTest, PostedFiguresFromTheFirstAndLastDayAndSumsOfEveryDay) {
    WritePostedRange(store);
    Page page = Heading(PostedTitle, 22, "Report For: Dec 19, 2026 -----> Dec 21, 2026");
    // Start comes from the first day and ending from the last, while the counts between are
    // summed: White bakes 400 + 600 = 1000 and Wheat 100 + 50 = 150.
    PutBlock(page, 11, 1, "White", {1500, 1000, 50, 10, 800, 0});
    PutBlock(page, 11, 41, "Wheat", {300, 150, 0, 0, 100, 0});
    // Variances are listed by day and then by bread, so Wheat's on the 19th precedes White's on
    // the 21st. Wheat has none on the 21st, because its start of 2.00 equals its ending on the
    // 19th. Each entry takes six lines, from 28 to 34.
    page.Centred(25, "** Variances **");
    page.At(26, 1, std::string(80, '-'));
    // Wheat's start on the first day is compared with 0: the day before posted no
    // ending count for it. White's start on the 21st differs from the 19th's end.
    page.Centred(28, "Bread Type: Wheat               ");
    page.Centred(29, std::string(36, '-'));
    page.At(31, 18, "Date: Dec 18, 2026        End Count:    0.00");
    page.At(32, 18, "Date: Dec 19, 2026      Start Count:    3.00");
    page.Centred(34, "Bread Type: White               ");
    page.Centred(35, std::string(36, '-'));
    page.At(37, 18, "Date: Dec 19, 2026        End Count:   12.00");
    page.At(38, 18, "Date: Dec 21, 2026      Start Count:   10.00");
    page.Extend(39);
    for (const auto& [from, to] : {std::pair{2, 3}, std::pair{3, 2}}) {
        SCOPED_TRACE(from);
        int first = from, second = to;
        BreadUsageReport(first, second, PostedDays);
        // Whichever way the range was chosen, the caller's indexes come back in date order.
        EXPECT_EQ(first, 2);
        EXPECT_EQ(second, 3);
        ExpectReport(page);
        EXPECT_EQ(ReportWriter().ReportTextName, "BreadUse");
    }
}

// The reports find their files with one search of each folder: journals, posted counts
// and work files spelled in small letters, as another workstation may have written them,
// give the same report as when spelled in capitals.
TEST_F(BreadUsageReportTest, FilesSpelledInSmallLettersAreFoundAsEver) {
    WriteSalesStore(store);
    fx::WritePostedCounts(store.Path(), "261219", fx::PostedRecords({{1, 2000, 100, 0, 0, 900}}));
    fx::WritePostedCounts(store.Path(), "261221", fx::PostedRecords({{1, 1000, 300, 0, 0, 700}}));
    fx::WriteCountWork(store.Path(), fx::CountWork::Start, {{1, 2000}, {2, 1000}});
    fx::WriteCountWork(store.Path(), fx::CountWork::Baked, {{1, 500}});
    fx::WriteCountWork(store.Path(), fx::CountWork::End, {{1, 1900}});
    // Returns the writer's copy of the finished report, so the results can be kept and compared
    // while later runs write over the file.
    const auto build = [](bool posted) {
        int first = 1, second = 3;
        if (posted)
            BreadUsageReport(first, second, ThreeDays);
        else
            UnpostedBreadUsageReport(first, second, ThreeDays);
        return ReportWriter().Finished->Bytes;
    };
    // Both reports are built before any file is renamed and serve as the measure for the runs
    // after it.
    const std::string posted = build(true), unposted = build(false);
    // Shows that the counts were really found the first time. Without this, two reports full of
    // zeros would be equal as well and prove nothing.
    ASSERT_NE(posted.find("Start count:   20.00"), std::string::npos);
    ASSERT_NE(unposted.find("Baked count:    5.00"), std::string::npos);
    for (const char* folder : {"BREAD", "REPORTS"}) {
        for (const auto& entry : std::filesystem::directory_iterator(store.Path() / folder)) {
            std::string name = entry.path().filename().string();
            // The report file and the bread names keep their spelling; only journals, posted
            // counts and work files are renamed. If the directory walk meets a file again under
            // its new name, renaming it to the same name changes nothing.
            if (!entry.is_regular_file() || name == "Report.RP" || name == "Breads.DAT") continue;
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::filesystem::rename(entry.path(), entry.path().parent_path() / name);
        }
    }
    // Checks one renamed file in each folder, so that a loop that renamed nothing does not pass
    // for a success.
    ASSERT_TRUE(store.Exists("BREAD/start.~mp"));
    ASSERT_TRUE(store.Exists("REPORTS/261220.jou"));
    EXPECT_EQ(build(true), posted);
    EXPECT_EQ(build(false), unposted);
}

TEST_F(BreadUsageReportTest, PostedTheoreticalUsageFromTheJournalsOfTheRange) {
    WriteSalesStore(store);
    // White's ending on the 19th equals its start on the 20th, and Wheat is 0 on both, so no
    // variance section follows the blocks.
    fx::WritePostedCounts(store.Path(), "261219",
                          fx::PostedRecords({{1, 2000, 0, 0, 0, 1000}, {2, 0, 0, 0, 0, 0}}));
    fx::WritePostedCounts(store.Path(), "261220",
                          fx::PostedRecords({{1, 1000, 0, 0, 0, 600}, {2, 0, 0, 0, 0, 0}}));
    // Chosen backwards on purpose: the range runs from the 20th to the 21st.
    int first = 3, second = 2;
    BreadUsageReport(first, second, ThreeDays);
    Page page = Heading(PostedTitle, 22, "Report For: Dec 20, 2026 -----> Dec 21, 2026");
    // Start from the 20th, ending from the 21st, which has no posted file: 0.
    PutBlock(page, 11, 1, "White", {1000, 0, 0, 0, 0, 350});
    PutBlock(page, 11, 41, "Wheat", {0, 0, 0, 0, 0, 525});
    page.Extend(24);
    ExpectReport(page);
}

// ---- Variances ------------------------------------------------------------------------

struct PostedDayFile {
    std::string date6;
    std::vector<fx::PostedCount> records;
};

struct VarianceCase {
    std::string name;
    std::vector<std::string> journalDays; // the date list, oldest first
    std::vector<PostedDayFile> files;
    // Indexes into the date list counting from 1, because the test puts an empty entry in front of
    // journalDays.
    int first, second;
    // The order counts as well: results are compared one by one, by position.
    std::vector<BreadVariance> expected;
};

void PrintTo(const VarianceCase& c, std::ostream* os) {
    *os << c.name;
}

class Variances : public BreadUsageReportTest,
                  public ::testing::WithParamInterface<VarianceCase> {};

TEST_P(Variances, OnlyWhereAStartDiffersFromThePreviousJournalDaysEnd) {
    const VarianceCase& c = GetParam();
    Breads({{1, "White"}, {2, "Wheat"}});
    for (const PostedDayFile& f : c.files)
        Posted(f.date6, f.records);
    std::vector<std::string> names = {""};
    for (const std::string& d : c.journalDays)
        names.push_back(d + ".JOU");
    // ReadPostedRange leaves its figures in the shared BreadDay, so anything an earlier test put
    // there is cleared first.
    ClearBreadDay();
    const std::vector<BreadVariance> found = ReadPostedRange(c.first, c.second, names);
    // A different number ends the test here, because the loop indexes both lists with the same
    // counter.
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].PreviousDate, c.expected[i].PreviousDate);
        EXPECT_EQ(found[i].Date, c.expected[i].Date);
        EXPECT_EQ(found[i].Bread, c.expected[i].Bread);
        EXPECT_EQ(found[i].PreviousEnding, c.expected[i].PreviousEnding);
        EXPECT_EQ(found[i].Start, c.expected[i].Start);
    }
}

// A missing file and a missing record differ. Without a posted file for the previous day nothing
// is compared; if the file is there but names no ending for the bread, the ending is 0, so of the
// starts 0 and 40 only 40 is a variance. In the last case the endings 100 and 300 leave 300 as the
// one that counts, and the starts 100, 300 and 200 are each held against it, which gives two
// variances.
INSTANTIATE_TEST_SUITE_P(
    Cases, Variances,
    ::testing::Values(
        VarianceCase{"StartEqualToThePreviousEnd",
                     {"261219", "261220"},
                     {{"261219", {{5, 1, 1200}}}, {"261220", {{1, 1, 1200}}}},
                     1,
                     2,
                     {}},
        VarianceCase{
            "StartAgainstAMissingEndingRecordIsAgainstZero",
            {"261219", "261220"},
            {{"261219", {{5, 1, 1200}}}, {"261220", {{1, 1, 1200}, {1, 2, 0}, {1, 2, 40}}}},
            1,
            2,
            {{"261219", "261220", 2, 0, 40}}},
        VarianceCase{"NoPreviousPostedFileNoVariance",
                     {"261219", "261220"},
                     {{"261220", {{1, 1, 1200}}}},
                     1,
                     2,
                     {}},
        VarianceCase{"TheDayBeforeTheRangeIsThePreviousOfItsFirstDay",
                     {"261218", "261219"},
                     {{"261218", {{5, 1, 700}}}, {"261219", {{1, 1, 650}}}},
                     2,
                     2,
                     {{"261218", "261219", 1, 700, 650}}},
        VarianceCase{
            "TheFirstDayOfTheListHasNoPrevious", {"261219"}, {{"261219", {{1, 1, 650}}}}, 1, 1, {}},
        // 261220 has a posted file but no journal: the previous day of the 21st
        // is the 19th.
        VarianceCase{
            "ThePreviousDayIsThePreviousJournalDay",
            {"261219", "261221"},
            {{"261219", {{5, 1, 300}}}, {"261220", {{5, 1, 500}}}, {"261221", {{1, 1, 500}}}},
            1,
            2,
            {{"261219", "261221", 1, 300, 500}}},
        VarianceCase{"TheLastEndingRecordOfABreadCountsAndEveryStartIsCompared",
                     {"261219", "261220"},
                     {{"261219", {{5, 1, 100}, {5, 1, 300}}},
                      {"261220", {{1, 1, 100}, {1, 1, 300}, {1, 1, 200}}}},
                     1,
                     2,
                     {{"261219", "261220", 1, 300, 100}, {"261219", "261220", 1, 300, 200}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(BreadUsageReportTest, MoreThan730VariancesAreAllKept) {
    std::map<int, std::string> names;
    for (int b = 1; b <= 20; ++b)
        names[b] = "Bread " + std::to_string(b);
    Breads(names);
    // 41 days in December 2026 and January 2027, each start one more than the
    // day before ended: 40 days x 20 breads = 800 variances.
    std::vector<std::string> days = {""};
    // The size of the list, with its empty entry, is the number of the day being written: 1 on the
    // first pass, 41 on the last. The step from day 31 to 270101 serves only the end of December;
    // the run stops on January 10.
    for (std::int32_t d = 261201; days.size() <= 41; d = d % 100 == 31 ? 270101 : d + 1) {
        std::vector<fx::PostedCount> records;
        for (int b = 1; b <= 20; ++b) {
            // Day 41 starts with 4101 against the 4000 that day 40 ended with. The first day has
            // no previous one and gives no variance. Each file holds 40 records, well within the
            // 100 that are read from one.
            records.push_back({1, b, static_cast<std::int32_t>(days.size()) * 100 + 1});
            records.push_back({5, b, static_cast<std::int32_t>(days.size()) * 100});
        }
        const std::string date = std::to_string(d);
        Posted(date, records);
        days.push_back(date + ".JOU");
    }
    ClearBreadDay();
    const std::vector<BreadVariance> found = ReadPostedRange(1, 41, days);
    ASSERT_EQ(found.size(), 800u);
    // The last variance is the last bread of the last day, so the list is in order and nothing was
    // cut from its end.
    EXPECT_EQ(found.back().PreviousDate, "270109");
    EXPECT_EQ(found.back().Date, "270110");
    EXPECT_EQ(found.back().Bread, 20);
    EXPECT_EQ(found.back().PreviousEnding, 4000);
    EXPECT_EQ(found.back().Start, 4101);
}

TEST_F(BreadUsageReportTest, OnlyTheFirst100RecordsOfAPostedFileAreRead) {
    Breads({{1, "White"}});
    std::vector<fx::PostedCount> records;
    // The first 100 records add up to 100 hundredths. The record after them is large, so reading
    // it would give 5100 instead.
    for (int i = 0; i < 100; ++i)
        records.push_back({2, 1, 1});
    records.push_back({2, 1, 5000});
    Posted("261219", records);
    ClearBreadDay();
    // The returned variances are not needed here; the figures to check are in BreadDay.
    ReadPostedRange(1, 1, {"", "261219.JOU"});
    EXPECT_EQ(BreadDay()[1].Baked, 100);
}

TEST_F(BreadUsageReportTest, UnitsAndUsageSumPast16BitsOverTheRange) {
    Breads({{1, "White"}});
    fx::WriteRecipe(store.Path(), 1, {{12, 5}});
    // 40,000 units of PLU 12 in two days: more than a 16-bit count holds.
    fx::Journal busy;
    busy.Ticket();
    // One day's 20,000 units would still fit in 16 bits; only the sum of both days goes past them.
    for (int unit = 0; unit < 20000; ++unit)
        busy.Item(12, 495);
    fx::WriteJournal(store.Path(), "261220", busy);
    fx::WriteJournal(store.Path(), "261221", busy);
    UnpostedBreadUsageReport(1, 2, {"", "261220.JOU", "261221.JOU"});
    Page page = Heading(UnpostedTitle, 32, "Using Sales from: Dec 20, 2026 -----> Dec 21, 2026");
    // 40,000 units x 0.05 bread = 2000.00, which is 200,000 hundredths and so too large for 16
    // bits as well.
    PutBlock(page, 11, 1, "White", {0, 0, 0, 0, 0, 200000});
    page.Extend(24);
    ExpectReport(page);
}

// 2,200 units of a PLU whose recipe takes 9999.99 breads: a usage past what 32
// bits hold is shown in full, in the picture's overflow form, for both reports.
TEST_F(BreadUsageReportTest, UsagePast32BitsIsShownInFull) {
    Breads({{1, "White"}});
    // 2,200 x 999,999 = 2,199,997,800 hundredths, just above the signed 32-bit limit of
    // 2,147,483,647.
    fx::WriteRecipe(store.Path(), 1, {{12, 999999}});
    fx::Journal busy;
    busy.Ticket();
    for (int unit = 0; unit < 2200; ++unit)
        busy.Item(12, 495);
    fx::WriteJournal(store.Path(), "261221", busy);
    // Both sources give the same start of 5.00, so both reports show an actual usage of 5.00 and
    // the same variance.
    fx::WriteCountWork(store.Path(), fx::CountWork::Start, {{1, 500}});
    fx::WritePostedCounts(store.Path(), "261221", fx::PostedRecords({{1, 500, 0, 0, 0, 0}}));
    for (bool posted : {false, true}) {
        SCOPED_TRACE(posted);
        int first = 1, second = 1;
        const std::vector<std::string> days = {"", "261221.JOU"};
        if (posted)
            BreadUsageReport(first, second, days);
        else
            UnpostedBreadUsageReport(first, second, days);
        const std::vector<std::string> lines = AsLines(Report());
        ASSERT_GE(lines.size(), 21u);
        // The percent sign marks a figure too wide for its picture, and all digits are still
        // printed. The variance is 21999978.00 - 5.00 = 21999973.00.
        EXPECT_EQ(lines[19].substr(0, 35), "    Theoretical Usage: %21999978.00");
        EXPECT_EQ(lines[20].substr(0, 35), "             Variance: %21999973.00");
    }
}

// The last date a two-digit year can name: the walk over the sales range ends.
TEST_F(BreadUsageReportTest, ARangeEndingOnTheLastDayOf2079Ends) {
    Breads({{1, "White"}});
    fx::WriteRecipe(store.Path(), 1, {{12, 100}});
    // Two units at 1.00 bread each give the 2.00 looked for below, which shows that the last day
    // itself is still counted. The day before it is in the list without a journal.
    fx::WriteJournal(store.Path(), "791231", fx::Journal().Ticket().Item(12, 495).Item(12, 495));
    for (bool posted : {false, true}) {
        SCOPED_TRACE(posted);
        int first = 1, second = 2;
        const std::vector<std::string> days = {"", "791230.JOU", "791231.JOU"};
        if (posted)
            BreadUsageReport(first, second, days);
        else
            UnpostedBreadUsageReport(first, second, days);
        EXPECT_NE(Report().find("    Theoretical Usage:    2.00"), std::string::npos);
    }
}

// ---- From the menu ---------------------------------------------------------------------

class BreadUsageFromTheMenu : public BreadUsageReportTest {
protected:
    void SetUp() override {
        // The override hides the fixture's own SetUp, so the writer's reset has to be called for.
        BreadUsageReportTest::SetUp();
        ASSERT_TRUE(test::OpenProgramResources());
        setenv("TIPS", "1", 1);
        // The menu tests count on this one window lying at the bottom of the stack.
        OpenWindow(1, 1, 25, 80, 0, 0x8F, false); // the title screen
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the variable is taken away again before
        // other tests run.
        unsetenv("TIPS");
        MainMenu().Reset();
        ScreenMenu().Reset();
        BreadUsageReportTest::TearDown();
    }
    // Find gives a position that counts from 1, and a first value of 0 when the text is not on the
    // screen.
    bool Shows(const std::string& text) const { return screen.Find(text).first != 0; }
};

// The later date chosen as "from": the report and the output dialog run over
// the range in date order.
TEST_F(BreadUsageFromTheMenu, ARangeChosenBackwardsIsShownInDateOrder) {
    Breads({{1, "White"}});
    for (const char* day : {"261219", "261220", "261221"})
        fx::WriteJournal(store.Path(), day, fx::Journal().Ticket());
    struct Case {
        int down; // from Weekly Report in the open Reports menu
        std::string title, rangeLine;
    };
    const std::vector<Case> cases = {
        {1, UnpostedTitle, "Using Sales from: Dec 19, 2026 -----> Dec 21, 2026"},
        {2, PostedTitle, "Report For: Dec 19, 2026 -----> Dec 21, 2026"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The second round starts where the first did: menu state reset, and the windows left open
        // by the first script closed down to the title screen.
        MainMenu().Reset();
        while (WindowCount() > 1)
            CloseWindow();
        for (int i = 0; i < c.down; ++i)
            screen.Press(Key::Down);
        // "To" on the oldest day, "from" left on the newest.
        screen.Press(Key::Enter, Key::Tab, ' ', Key::Home, Key::Enter, Key::AltK);
        EXPECT_TRUE(test::RunUntilScriptEnds(RunMainMenu));
        EXPECT_TRUE(Shows(c.title));
        // The output dialog must show the range in date order too, not as it was chosen.
        EXPECT_TRUE(Shows("Dec 19, 2026 -- Dec 21, 2026"));
        EXPECT_NE(Report().find(c.rangeLine), std::string::npos);
    }
}

// ---- Around the report ----------------------------------------------------------------

TEST_F(BreadUsageReportTest, AScreenBelowKeepsItsUnsavedBreadTypes) {
    Breads({{1, "White"}});
    LoadBreadTypes();
    BreadTypes().Line(1) = BreadTypeLine("Rye", 1);
    BreadTypes().Changed = true;
    int first = 1, second = 1;
    BreadUsageReport(first, second, {"", "261221.JOU"});
    EXPECT_EQ(BreadName(BreadTypes().Line(1)), fx::Padded("Rye", 20));
    EXPECT_TRUE(BreadTypes().Changed);
    // The report takes its names from the file, so it prints White and knows nothing of Rye, and
    // the unsaved table is back in place afterwards.
    EXPECT_NE(Report().find("Bread Type: White"), std::string::npos);
    EXPECT_EQ(Report().find("Rye"), std::string::npos);
}

// The busy box stands while the journals are read: a journal held by another
// workstation makes the report wait, and the box is on the screen meanwhile.
TEST_F(BreadUsageReportTest, BusyBoxStandsWhileTheReportIsBuilt) {
    Breads({{1, "White"}});
    fx::WriteJournal(store.Path(), "261221", fx::Journal().Ticket().Item(12, 495));
    // Held before the report starts, so that its first try to read the journal has to wait.
    test::LockHolder holder("REPORTS\\261221.JOU", true);
    ASSERT_TRUE(holder.Holding());
    bool shown = false;
    // Waiting goes through the test clock, so this runs in the middle of the report. It looks for
    // the box first and then releases the journal; without the release the wait would not be ended
    // from here.
    clock->onSleep = [&](int) {
        shown = shown || screen.Find("Building Report").first != 0;
        holder.Release();
    };
    const int windows = WindowCount();
    UnpostedBreadUsageReport(1, 1, {"", "261221.JOU"});
    EXPECT_TRUE(shown);
    // The box is gone again afterwards, both from the window count and from the screen.
    EXPECT_EQ(WindowCount(), windows);
    EXPECT_EQ(screen.Find("Building Report").first, 0);
}

} // namespace
} // namespace oak
