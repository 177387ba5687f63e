/*
 * Checks how the report writer lays text into a file of fixed-width lines without line breaks.
 * Most tests open a report, put texts, close it and compare the bytes read back from
 * REPORTS/Report.RP, since the file gets its content at closing. The writer behind ReportWriter()
 * is one shared object: width, row step, cursor and the finished copy outlast a call, so each test
 * that uses it holds a ReportStore, which resets it on the way in and out. The repeat notation is
 * tested as plain text conversion, and the last tests check the end of a report and its standard
 * heading.
 */
#include "report_output/report_writer.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "report_test_store.h"
#include "runtime/errors.h"
#include "shell/config.h"
#include "storage/dates.h"

namespace oak {
namespace {

using test::ReportStore;

// The arguments of one ReportPut call. A positive row or column is a 1-based position, zero or a
// negative value is relative to the cursor, and column 999 centres the text.
struct Put {
    int row;
    int column;
    std::string text;
};

// The report file cut into its lines of width bytes.
std::vector<std::string> Lines(const std::string& bytes, int width) {
    std::vector<std::string> lines;
    // The width must be above zero or the loop would not advance. If the bytes are no multiple of
    // it, the last piece comes out short, which then fails a comparison with a full line.
    for (std::size_t at = 0; at < bytes.size(); at += width)
        lines.push_back(bytes.substr(at, width));
    return lines;
}

// A line of width blanks carrying text at column (1-based).
std::string LineWith(int width, std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string line(width, ' ');
    // Each piece replaces as many blanks as it is long, so it must end within the width; a longer
    // one would lengthen the line. A later piece overwrites an earlier one where they overlap.
    for (const auto& [column, text] : pieces)
        line.replace(column - 1, text.size(), text);
    return line;
}

// One row of the cursor table: the puts to make, and the file and cursor they must leave. At least
// one put is needed, because the row step is set just before the last one.
struct CursorCase {
    const char* name;
    int width;
    int rowStep; // set before the last put
    std::vector<Put> puts;
    int lineCount;
    int expectLine;                                    // line of the last put
    // Pieces are laid over a blank line, so an empty list expects the line to be blank.
    std::vector<std::pair<int, std::string>> lastLine; // its pieces (column, text)
    // The column after the last character written. It can be one past the width: text filling an
    // 80-column line to its edge leaves 81.
    int cursorColumn;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportPutTest : public ::testing::TestWithParam<CursorCase> {
protected:
    // Built before the test body runs, so the width set there is not wiped by the reset.
    ReportStore store;
};

TEST_P(ReportPutTest, PlacesTextByTheCursorRules) {
    const CursorCase& c = GetParam();
    // Set before opening, because ReportOpen keeps a width that is already set and falls back to
    // 80 only on a reset writer.
    ReportWriter().ReportWidth = static_cast<std::int16_t>(c.width);
    // ReportOpen changes the string it is given, cutting off the extension, so it gets a local
    // copy.
    std::string name = ReportFileName;
    ReportOpen(name);
    for (std::size_t i = 0; i < c.puts.size(); ++i) {
        // The earlier puts run with the step of the reset writer; only the last one sees the step
        // under test.
        if (i + 1 == c.puts.size())
            ReportWriter().ReportRowStep = static_cast<std::int16_t>(c.rowStep);
        ReportPut(c.puts[i].row, c.puts[i].column, c.puts[i].text);
    }
    ReportClose();

    std::string bytes = store.Read("REPORTS/Report.RP");
    // Stops the test here if the size is wrong, because the last check indexes the lines by
    // expectLine.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(c.lineCount * c.width));
    EXPECT_EQ(ReportWriter().LineCount, c.lineCount);
    EXPECT_EQ(ReportWriter().CurrentLine, c.expectLine);
    EXPECT_EQ(ReportWriter().CurrentColumn, c.cursorColumn);
    std::string expected(c.width, ' ');
    for (const auto& [column, text] : c.lastLine)
        expected.replace(column - 1, text.size(), text);
    EXPECT_EQ(Lines(bytes, c.width)[c.expectLine - 1], expected);
}

// Lengths chosen for centring on 80 columns. Twenty starts at (80 - 20) / 2 + 1 = 31, TwentyOne at
// 59 / 2 + 1 = 30 after rounding down, and Hundred is wider than the page.
const std::string Twenty(20, 'T');
const std::string TwentyOne(21, 'U');
const std::string Hundred(100, 'H');

INSTANTIATE_TEST_SUITE_P(
    Cursor, ReportPutTest,
    ::testing::Values(
        CursorCase{"FirstPutBelowLineOne", 80, 1, {{-1, 1, "A"}}, 2, 2, {{1, "A"}}, 2},
        CursorCase{"CentredEvenLength", 80, 1, {{1, 999, Twenty}}, 1, 1, {{31, Twenty}}, 51},
        CursorCase{"CentredOddLengthRoundsDown",
                   80,
                   1,
                   {{1, 999, TwentyOne}},
                   1,
                   1,
                   {{30, TwentyOne}},
                   51},
        CursorCase{"CentredOnWideReport", 136, 1, {{1, 999, Twenty}}, 1, 1, {{59, Twenty}}, 79},
        CursorCase{"CentredWiderThanPageStartsAtOne",
                   80,
                   1,
                   {{1, 999, Hundred}},
                   1,
                   1,
                   {{1, std::string(80, 'H')}},
                   81},
        CursorCase{
            "ExtendsTheFileWithBlankLines", 80, 1, {{2, 1, "x"}, {5, 1, "y"}}, 5, 5, {{1, "y"}}, 2},
        CursorCase{"RowZeroColumnZeroContinues",
                   80,
                   1,
                   {{3, 10, "abcde"}, {0, 0, "X"}},
                   3,
                   3,
                   {{10, "abcde"}, {15, "X"}},
                   16},
        CursorCase{"NegativeColumnLeavesBlanks",
                   80,
                   1,
                   {{3, 10, "abcde"}, {0, -2, "Y"}},
                   3,
                   3,
                   {{10, "abcde"}, {17, "Y"}},
                   18},
        CursorCase{
            "RelativeRowsCountDown", 80, 1, {{3, 1, "a"}, {-2, 5, "b"}}, 5, 5, {{5, "b"}}, 6},
        CursorCase{
            "TextCutAtRightEdge", 80, 1, {{1, 75, "abcdefghij"}}, 1, 1, {{75, "abcdef"}}, 81},
        CursorCase{
            "ColumnPastEdgeBecomesLastColumn", 80, 1, {{1, 100, "abc"}}, 1, 1, {{80, "a"}}, 81},
        CursorCase{"OverwriteKeepsBothSides",
                   80,
                   1,
                   {{1, 1, "abcdefghij"}, {1, 4, "XY"}},
                   1,
                   1,
                   {{1, "abcXYfghij"}},
                   6},
        CursorCase{"EmptyTextOnlyMovesAndExtends", 80, 1, {{4, 7, ""}}, 4, 4, {}, 7},
        CursorCase{
            "RowStepUpMovesWithoutWriting", 80, -1, {{20, 1, "a"}, {-13, 41, ""}}, 20, 7, {}, 41},
        CursorCase{
            "RowStepUpThenWrites", 80, -1, {{20, 1, "a"}, {-3, 2, "up"}}, 20, 17, {{2, "up"}}, 4},
        CursorCase{"RelativeMoveAboveLineOneStaysOnIt",
                   80,
                   -1,
                   {{2, 1, "a"}, {-5, 1, "z"}},
                   2,
                   1,
                   {{1, "z"}},
                   2},
        // A long variance list runs past the 32,767 lines of a 16-bit count.
        CursorCase{
            "LinesPast16Bits", 80, 1, {{40000, 1, "a"}, {-1, 1, "b"}}, 40001, 40001, {{1, "b"}}, 2},
        CursorCase{"RepeatNotationExpandedBeforePlacing",
                   80,
                   1,
                   {{1, 999, "-{20}"}},
                   1,
                   1,
                   {{31, std::string(20, '-')}},
                   51}),
    test::CaseName());

TEST(ReportPut, LinesBeforeAndAfterAPutStayBlankOrIntact) {
    ReportStore store;
    std::string name = ReportFileName;
    ReportOpen(name);
    ReportPut(-1, 1, "second");
    ReportPut(4, 3, "fourth");
    // Goes back up to a line already written. Columns 1 to 6 must keep "second", and the file must
    // keep its four lines.
    ReportPut(2, 10, "more");
    ReportClose();
    std::vector<std::string> lines = Lines(store.Read("REPORTS/Report.RP"), 80);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(80, ' '));
    EXPECT_EQ(lines[1], LineWith(80, {{1, "second"}, {10, "more"}}));
    EXPECT_EQ(lines[2], std::string(80, ' '));
    EXPECT_EQ(lines[3], LineWith(80, {{3, "fourth"}}));
}

TEST(ReportPut, WithoutAnOpenReportIsARunTimeError) {
    // The reset makes sure that no report left open by another test can take the put.
    ReportStore store;
    EXPECT_THROW(ReportPut(1, 1, "x"), RunTimeError);
}

using RepeatCase = test::TextCase;

class ExpandRepeatsTest : public ::testing::TestWithParam<RepeatCase> {};

// A group needs a character in front of its brace: "{5}abc" stays as typed, while in "{{3}" the
// first brace is itself the repeated character and gives three braces.
TEST_P(ExpandRepeatsTest, Expands) {
    EXPECT_EQ(ExpandRepeats(GetParam().text), GetParam().expected);
}

// The count has at most two digits: "A{120}" gives 12 letters and the third digit vanishes with
// the group, so 118 dashes take two groups, 99 + 19. The repeated character is part of the count,
// so "ITEM {12}" holds 12 blanks and not 13. A blank, tab or line feed before the digits is
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Groups, ExpandRepeatsTest,
    ::testing::Values(
        RepeatCase{"-{34}", std::string(34, '-')}, RepeatCase{" {9}", std::string(9, ' ')},
        RepeatCase{"-{99}-{19}", std::string(118, '-')},
        RepeatCase{"ITEM {12}BEGINNING", "ITEM" + std::string(12, ' ') + "BEGINNING"},
        RepeatCase{"X{1}", "X"}, RepeatCase{"A{12}", std::string(12, 'A')},
        RepeatCase{"A{120}", std::string(12, 'A')}, RepeatCase{"ab{3}c{2}d", "abbbccd"},
        RepeatCase{"a{ 3}", "aaa"}, RepeatCase{"a{\t3}", "aaa"}, RepeatCase{"a{\n3}b", "aaab"},
        RepeatCase{"a{3}}", "aaa}"}, RepeatCase{"", ""}, RepeatCase{"plain text", "plain text"}));

// Braces that do not form a group, as table texts may contain them, stay as typed.
INSTANTIATE_TEST_SUITE_P(NotGroups, ExpandRepeatsTest,
                         ::testing::Values(RepeatCase{"{5}abc", "{5}abc"},
                                           RepeatCase{"a{0}b", "a{0}b"}, RepeatCase{"a{5", "a{5"},
                                           RepeatCase{"Rye {new}", "Rye {new}"},
                                           RepeatCase{"a{-2}", "a{-2}"}, RepeatCase{"{", "{"},
                                           RepeatCase{"x{", "x{"}, RepeatCase{"{{3}", "{{{"}));

TEST(ReportOpen, CutsTheNameRecreatesTheFileAndSetsTheWidth) {
    ReportStore store;
    // Old content longer than any line, so that a file that was not emptied shows up.
    store.Write("REPORTS/Report.RP", std::string(500, 'z'));
    std::string name = "REPORTS\\Report.RP";
    ReportOpen(name);
    EXPECT_EQ(name, "REPORTS\\Report");
    EXPECT_EQ(ReportWriter().ReportWidth, 80);
    EXPECT_TRUE(ReportWriter().Fresh);
    ReportClose();
    // Nothing was put, so closing leaves an empty file and not one blank line.
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), "");

    ReportWriter().ReportWidth = 136;
    // The name has already lost its extension here; opening it again must still reach Report.RP,
    // as the size check at the end shows.
    ReportOpen(name);
    EXPECT_EQ(ReportWriter().ReportWidth, 136);
    ReportPut(1, 1, "x");
    ReportClose();
    EXPECT_EQ(store.Read("REPORTS/Report.RP").size(), 136u);
}

TEST(ReportOpen, FreshReportStartsAgainFromLineOne) {
    ReportStore store;
    std::string name = ReportFileName;
    ReportOpen(name);
    ReportPut(10, 5, "old");
    ReportClose();
    ReportOpen(name);
    ReportPut(0, 0, "new");
    ReportClose();
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), LineWith(80, {{1, "new"}}));
}

// The report is written over the previous one when it closes: a shorter report leaves
// nothing of the longer one behind, and a report given up leaves the file empty.
TEST(ReportClose, WritesOverThePreviousReportAndCutsTheRest) {
    ReportStore store;
    std::string name = ReportFileName;
    ReportOpen(name);
    for (int row = 1; row <= 3; ++row)
        ReportPut(row, 1, "long report");
    ReportClose();
    ASSERT_EQ(store.Read("REPORTS/Report.RP").size(), 3u * 80u);

    ReportOpen(name);
    ReportPut(1, 1, "short");
    ReportClose();
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), LineWith(80, {{1, "short"}}));

    ReportOpen(name);
    ReportPut(1, 1, "given up");
    // Abandoning takes the place of closing: the put text never reaches the file, and no finished
    // copy is kept.
    ReportAbandon();
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), "");
    EXPECT_FALSE(ReportWriter().Finished.has_value());
}

// Whatever the file held before (longer, as long, shorter, nothing), it ends up as the
// report and nothing else, as does the finished report's copy.
TEST(ReportClose, TheFileBecomesTheReportWhateverItHeld) {
    const std::string report = LineWith(80, {{1, "first"}}) + LineWith(80, {{4, "second"}});
    // The four sizes stand against a report of 160 bytes: longer, equal, ending in the middle of
    // the second line, and empty.
    for (const std::string& before : {std::string(500, 'z'), std::string(report.size(), 'z'),
                                      std::string(90, 'z'), std::string()}) {
        // Made anew in each round, so every size starts with its own folder and a reset writer.
        ReportStore store;
        store.Write("REPORTS/Report.RP", before);
        std::string name = ReportFileName;
        ReportOpen(name);
        ReportPut(1, 1, "first");
        ReportPut(-1, 4, "second");
        ReportClose();
        EXPECT_EQ(store.Read("REPORTS/Report.RP"), report) << before.size() << " bytes before";
        ASSERT_TRUE(ReportWriter().Finished.has_value());
        EXPECT_EQ(ReportWriter().Finished->Bytes, report);
    }
}

// A report built right after another starts from a blank page, however long the last one
// was, and the last one's copy is gone.
TEST(ReportOpen, NextReportStartsBlank) {
    ReportStore store;
    std::string name = ReportFileName;
    ReportOpen(name);
    // Full lines of x, so that any byte left over from this report would show among the blanks of
    // the next one.
    for (int row = 1; row <= 40; ++row)
        ReportPut(row, 1, std::string(80, 'x'));
    ReportClose();
    ReportOpen(name);
    // Opening already drops the finished copy; it does not last until the next close.
    EXPECT_FALSE(ReportWriter().Finished.has_value());
    ReportPut(2, 10, "next");
    ReportClose();
    const std::string expected = std::string(80, ' ') + LineWith(80, {{10, "next"}});
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), expected);
    EXPECT_EQ(ReportWriter().Finished->Bytes, expected);
}

// A text handed over as a part of a longer one is placed as that part alone.
TEST(ReportPut, TakesOnlyThePartOfALongerText) {
    ReportStore store;
    std::string name = ReportFileName;
    ReportOpen(name);
    // Each part ends where reading on would change the result. The first six characters give
    // "abccc"; the first four end at the open brace, so the "3}" behind them must not complete a
    // group, and "abc{" is centred at 76 / 2 + 1 = 39.
    const std::string_view text = "abc{3}def";
    ReportPut(1, 1, text.substr(0, 2));
    ReportPut(2, 1, text.substr(0, 6));
    ReportPut(3, ReportCentred, text.substr(0, 4));
    ReportClose();
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), LineWith(80, {{1, "ab"}}) +
                                                   LineWith(80, {{1, "abccc"}}) +
                                                   LineWith(80, {{39, "abc{"}}));
}

struct FinishCase {
    int formFeed;
    std::vector<std::string> tail; // the last lines, trailing blanks dropped
    // The length of the whole file, which keeps extra lines in front of the tail from passing
    // unseen.
    std::size_t lines;
};

void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << "FormFeedAtEnd " << c.formFeed;
}

class ReportFinishTest : public ::testing::TestWithParam<FinishCase> {};

TEST_P(ReportFinishTest, EndsWithABlankLineAndTheFormFeedSetting) {
    ReportStore store;
    ManagerConfig().FormFeedAtEnd = GetParam().formFeed;
    std::string name = ReportFileName;
    ReportOpen(name);
    ReportPut(1, 1, "body");
    ReportFinish();
    // ReportFinish closes the report itself, so no ReportClose follows.
    EXPECT_EQ(ReportWriter().FileHandle, -1);
    std::vector<std::string> lines = Lines(store.Read("REPORTS/Report.RP"), 80);
    ASSERT_EQ(lines.size(), GetParam().lines);
    // Compares from the end of the file, so the tail must not be longer than the file.
    for (std::size_t i = 0; i < GetParam().tail.size(); ++i)
        EXPECT_EQ(lines[lines.size() - GetParam().tail.size() + i],
                  LineWith(80, {{1, GetParam().tail[i]}}));
}

// Setting 0 ends the report with the blank line alone; both 1 and -1 add a further full line that
// carries the form feed in column 1.
INSTANTIATE_TEST_SUITE_P(FormFeed, ReportFinishTest,
                         ::testing::Values(FinishCase{0, {"body", " "}, 2},
                                           FinishCase{1, {"body", " ", "\f"}, 3},
                                           FinishCase{-1, {"body", " ", "\f"}, 3}));

class ReportHeadingTest : public ::testing::Test {
protected:
    // Fixes the clock at the moment that PrintedOn spells out as texts; the two must be changed
    // together.
    void SetUp() override { clock->now = DateTime{2026, 3, 5, 14, 7, 30, 0}; }
    ReportStore store;
    test::ScopedTestClock clock;

    std::vector<std::string> Build() {
        std::string name = ReportFileName;
        ReportOpen(name);
        PutReportHeading("Bread Types", "-{11}");
        ReportClose();
        return Lines(store.Read("REPORTS/Report.RP"), 80);
    }

    static std::string Centred(const std::string& text) {
        // Rounds down as the writer does: the 11 characters of "Bread Types" start at 69 / 2 + 1 =
        // 35.
        return LineWith(80, {{(80 - static_cast<int>(text.size())) / 2 + 1, text}});
    }
    static std::string PrintedOn() {
        return "Report Printed on: " + FormatLongDate("260305") + "   " + FormatTime12("14:07:30");
    }
};

const std::string Blank(80, ' ');

TEST_F(ReportHeadingTest, StoreLinesCentredThenTitleUnderlineAndDate) {
    ManagerConfig().StoreHeader = {"Oakleaf Store 12   ", "", "12 Main Street", "    "};
    std::vector<std::string> expected = {
        Blank,                       // line 1: the first put lands on line 2
        Blank,                       // " " at column 1
        Centred("Oakleaf Store 12"), // trailing blanks dropped before centring
        Centred("12 Main Street"),   // empty and blank lines skipped
        Blank,                       // after the store lines
        Blank,
        Centred("Bread Types"),
        Centred(std::string(11, '-')), // the underline in repeat notation
        Blank,
        Centred(PrintedOn()),
    };
    EXPECT_EQ(Build(), expected);
}

TEST_F(ReportHeadingTest, NoStoreLinesLeavesNoExtraBlankLine) {
    std::vector<std::string> expected = {
        Blank,
        Blank,
        Blank,
        Centred("Bread Types"),
        Centred(std::string(11, '-')),
        Blank,
        Centred(PrintedOn()),
    };
    EXPECT_EQ(Build(), expected);
}

} // namespace
} // namespace oak
