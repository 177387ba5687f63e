/*
 * Checks what a finished report looks like on the viewer's screen, at the printer, in a saved text
 * file and through the dialog that offers all three. A test builds a report whose lines carry
 * their own numbers, queues the keys, and then makes the call, which takes those keys at its
 * waits. Results are read from the screens kept at the key waits or from files in the test's
 * store, and compared with text put together here from the same line pattern. Keys must be queued
 * before the call and in the order the waits come; a count of zero keys left afterwards shows that
 * the expected waits took place.
 */
#include "report_output/report_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "platform/cp437.h"
#include "report_output/report_writer.h"
#include "report_test_store.h"
#include "shell/config.h"
#include "storage/dates.h"
#include "support/headless_screen.h"
#include "toolkit/keys.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

using test::ReportStore;

// The number is padded to three digits, so 7 gives "L007" and 100 gives "L100". Up to 999 the
// result is four characters, which the four-character comparisons and ReportLine rely on.
std::string Numbered(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "L%03d", n);
    return buffer;
}

// A report of the given lines and width: each line starts with its number
// ("L001"); wide lines also carry "C57" at column 57 and "END" in their last columns.
// With finish the report ends as every report does (ReportFinish).
void BuildReport(int lines, int width, bool finish = false) {
    // The width is set before ReportOpen, the same order a wide report uses in the program.
    ReportWriter().ReportWidth = static_cast<std::int16_t>(width);
    std::string name = ReportFileName;
    ReportOpen(name);
    for (int i = 1; i <= lines; ++i) {
        ReportPut(i, 1, Numbered(i));
        if (width > 80) {
            ReportPut(i, 57, "C57");
            // ReportPut counts columns from 1, so at width 136 "END" starts at column 134 and
            // fills 134 to 136. ReportLine writes the same marks at offsets counted from 0; change
            // both together.
            ReportPut(i, width - 2, "END");
        }
    }
    // ReportFinish adds a closing blank line and ReportClose does not. Most tests here close
    // plainly, so that the file holds exactly the given number of lines and the page and scroll
    // arithmetic stays simple.
    if (finish)
        ReportFinish();
    else
        ReportClose();
}

// The result is 19 characters: 6 for "Line: ", 3 for the line, 7 for "  Col: " and 3 for the
// column. TopRow and MovesAndClamps depend on that length.
std::string ReadOut(int top, int left) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "Line: %3d  Col: %3d", top, left);
    return buffer;
}

// Row 1 of the viewer as it should read, in UTF-8.
std::string TopRow(const std::string& vertical, const std::string& sideways, int top, int left) {
    // 30 blanks, the 19 characters of the title and 31 blanks make 80 columns. The pieces are laid
    // over it while it is still CP437, where one byte is one column; after the change to UTF-8 an
    // arrow takes several bytes and these offsets would be wrong.
    std::string row = std::string(30, ' ') + "** Report Viewer **" + std::string(31, ' ');
    row.replace(0, 8, vertical);
    row.replace(11, 8, sideways);
    row.replace(58, 19, ReadOut(top, left));
    return Cp437ToUtf8(row);
}

// Each marker is 8 bytes in CP437, as is NoMore, so putting one in place of another never shifts
// the rest of the row.
const std::string UpMore = "\x1e MORE \x1e";
const std::string DownMore = "\x1f MORE \x1f";
const std::string NoMore(8, ' ');

// Viewer tests share a store for the report file and a screen that remembers its contents at each
// key wait, not just at the last one.
class ViewerTest : public test::HeadlessScreenTest {
protected:
    ViewerTest() { screen.Presenter().KeepScreensAtKeyWaits(); }
    ReportStore store;

    // The viewer's screen as it stood when it waited for its last key (Esc).
    std::vector<std::string> ViewAndLeave() {
        ViewReport(ReportFileName, ViewerFrameAttr, ViewerTextAttr);
        const auto& screens = screen.Presenter().ScreensAtKeyWaits();
        // With no key wait recorded, back() on the empty list would be undefined. The empty result
        // instead makes the caller's check for 25 rows fail with a plain message.
        return screens.empty() ? std::vector<std::string>{} : test::RowsOfScreen(screens.back());
    }
};

// One run of the viewer: a report of the given size, the keys pressed before Esc, and the report
// line and column, both counted from 1, that should then stand at the top left.
struct ViewCase {
    const char* name;
    int lines;
    int width;
    std::vector<int> keys;
    int top;
    int left;
};

// GoogleTest finds this overload through the namespace of ViewCase, so a failing case is reported
// by its name and not as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewerMoveTest : public ViewerTest, public ::testing::WithParamInterface<ViewCase> {};

// Esc is queued last, and the viewer redraws before it waits for it, so the screen at that wait
// shows the effect of the keys before it.
TEST_P(ViewerMoveTest, MovesAndClamps) {
    const ViewCase& c = GetParam();
    BuildReport(c.lines, c.width);
    for (int key : c.keys)
        Press(key);
    Press(Key::Esc);
    std::vector<std::string> rows = ViewAndLeave();
    ASSERT_EQ(rows.size(), 25u);
    // The read-out is found from the end of the row: 19 characters and then 3 blanks. Counting
    // from the front would fail, because the arrows of the markers take more than one byte in
    // UTF-8.
    EXPECT_EQ(rows[0].substr(rows[0].size() - 22, 19), ReadOut(c.top, c.left));
    // The line number stands in columns 1 to 4, so it can be read whole only while the view has
    // not moved sideways.
    if (c.left == 1) {
        EXPECT_EQ(rows[1].substr(0, 4), Numbered(c.top));
    }
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

// Rows 2 to 24 show 23 report lines, so the last top line is the line count less 22: 78 for 100
// lines, 2 for 24 lines, and 1 for 23 or fewer. PgDn moves 22, which keeps one line in view: 1
// becomes 23, and four presses would reach 89 but stop at 78. Sideways, 136 columns less 79 gives
// 57 as the last left column.
INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerMoveTest,
    ::testing::Values(
        ViewCase{"ShortReportPgDn", 10, 80, {Key::PgDn}, 1, 1},
        ViewCase{"ShortReportEnd", 10, 80, {Key::End}, 1, 1},
        ViewCase{"ShortReportDown", 10, 80, {Key::Down, Key::Down}, 1, 1},
        ViewCase{"EndShowsLastPage", 100, 80, {Key::End}, 78, 1},
        ViewCase{"CtrlPgDnShowsLastPage", 100, 80, {Key::CtrlPgDn}, 78, 1},
        ViewCase{"DownPastEndClamps", 100, 80, {Key::End, Key::Down}, 78, 1},
        ViewCase{"UpAtTopClamps", 100, 80, {Key::Up}, 1, 1},
        ViewCase{"DownTwice", 100, 80, {Key::Down, Key::Down}, 3, 1},
        ViewCase{"PgDnMovesTwentyTwo", 100, 80, {Key::PgDn}, 23, 1},
        ViewCase{"PgDnThenUp", 100, 80, {Key::PgDn, Key::Up}, 22, 1},
        ViewCase{"PgDnPgUp", 100, 80, {Key::PgDn, Key::PgUp}, 1, 1},
        ViewCase{"PgDnsClampAtEnd", 100, 80, {Key::PgDn, Key::PgDn, Key::PgDn, Key::PgDn}, 78, 1},
        ViewCase{"HomeFromEnd", 100, 80, {Key::End, Key::Home}, 1, 1},
        ViewCase{"CtrlPgUpFromEnd", 100, 80, {Key::End, Key::CtrlPgUp}, 1, 1},
        ViewCase{"ExactlyTwentyThreeLines", 23, 80, {Key::Down, Key::End}, 1, 1},
        ViewCase{"TwentyFourLines", 24, 80, {Key::Down, Key::Down}, 2, 1},
        ViewCase{"OtherKeyOnlyRedraws", 100, 80, {Key::Down, 'x', Key::F1}, 2, 1},
        ViewCase{"NarrowReportNeverScrollsSideways", 30, 80, {Key::Right, Key::CtrlRight}, 1, 1},
        ViewCase{"WideRight", 30, 136, {Key::Right, Key::Right}, 1, 3},
        ViewCase{"WideCtrlRight", 30, 136, {Key::CtrlRight}, 1, 57},
        ViewCase{"WideRightStopsAtEdge", 30, 136, {Key::CtrlRight, Key::Right}, 1, 57},
        ViewCase{"WideCtrlLeft", 30, 136, {Key::CtrlRight, Key::CtrlLeft}, 1, 1},
        ViewCase{"WideLeftAtStart", 30, 136, {Key::Left}, 1, 1},
        ViewCase{"WideLeftFromEdge", 30, 136, {Key::CtrlRight, Key::Left}, 1, 56}),
    test::CaseName());

// Three keys make three waits: screen 0 is the view before Down, screen 1 the view after it, and
// screen 2 the view after End, where Esc is taken.
TEST_F(ViewerTest, LongReportMarkersFollowThePosition) {
    BuildReport(100, 80);
    Press(Key::Down, Key::End, Key::Esc);
    ViewReport(ReportFileName, ViewerFrameAttr, ViewerTextAttr);
    const auto& screens = screen.Presenter().ScreensAtKeyWaits();
    ASSERT_EQ(screens.size(), 3u);
    // The first 8 of the leading blanks are the place of the down marker. The checks below put
    // DownMore before substr(8), which keeps the row at 80 columns; on the last page the blanks
    // stay.
    const std::string bottom80 = std::string(11, ' ') + "\x18\x19 PgUp PgDn Home End - " +
                                 "Move around report                Esc - Exits";
    ASSERT_EQ(bottom80.size(), 80u);

    std::vector<std::string> first = test::RowsOfScreen(screens[0]);
    EXPECT_EQ(first[0], TopRow(NoMore, NoMore, 1, 1));
    EXPECT_EQ(first[24], Cp437ToUtf8(DownMore + bottom80.substr(8)));
    EXPECT_EQ(first[1].substr(0, 4), "L001");
    EXPECT_EQ(first[23].substr(0, 4), "L023");

    std::vector<std::string> second = test::RowsOfScreen(screens[1]);
    EXPECT_EQ(second[0], TopRow(UpMore, NoMore, 2, 1));
    EXPECT_EQ(second[24], Cp437ToUtf8(DownMore + bottom80.substr(8)));

    std::vector<std::string> last = test::RowsOfScreen(screens[2]);
    EXPECT_EQ(last[0], TopRow(UpMore, NoMore, 78, 1));
    EXPECT_EQ(last[24], Cp437ToUtf8(bottom80));
    EXPECT_EQ(last[1].substr(0, 4), "L078");
    EXPECT_EQ(last[23].substr(0, 4), "L100");
}

TEST_F(ViewerTest, ShortReportLeavesRowsBelowItBlank) {
    BuildReport(5, 80);
    Press(Key::Esc);
    std::vector<std::string> rows = ViewAndLeave();
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], TopRow(NoMore, NoMore, 1, 1));
    EXPECT_EQ(rows[5], Numbered(5) + std::string(76, ' '));
    for (int row = 7; row <= 24; ++row)
        EXPECT_EQ(rows[row - 1], std::string(80, ' ')) << row;
    EXPECT_EQ(rows[24].substr(0, 8), NoMore);
}

// The mark at column 57 shows how far the view has moved: it is at offset 56 at the start, 55
// after Right, and 0 once Ctrl+Right has put column 57 at the left edge. There "END", from column
// 134, lies at offset 134 - 57 = 77 and closes the row.
TEST_F(ViewerTest, WideReportScrollsSidewaysWithItsMarkers) {
    BuildReport(30, 136);
    Press(Key::Right, Key::CtrlRight, Key::Esc);
    ViewReport(ReportFileName, ViewerFrameAttr, ViewerTextAttr);
    const auto& screens = screen.Presenter().ScreensAtKeyWaits();
    ASSERT_EQ(screens.size(), 3u);
    const std::string bottom136 = std::string(11, ' ') + "\x1b\x1a\x18\x19" +
                                  " PgUp PgDn Home End  (Ctrl \x1b\x1a) - " +
                                  "Move around report   Esc - Exits";
    ASSERT_EQ(bottom136.size(), 80u);

    std::vector<std::string> start = test::RowsOfScreen(screens[0]);
    // The sideways marker has an arrow on each side that still has columns to show and a blank on
    // the other, so it keeps its 8 columns in all three states.
    EXPECT_EQ(start[0], TopRow(NoMore, "  MORE \x10", 1, 1));
    EXPECT_EQ(start[24], Cp437ToUtf8(DownMore + bottom136.substr(8)));
    EXPECT_EQ(start[1].substr(0, 4), "L001");
    EXPECT_EQ(start[1].substr(56, 3), "C57");

    std::vector<std::string> moved = test::RowsOfScreen(screens[1]);
    EXPECT_EQ(moved[0], TopRow(NoMore, "\x11 MORE \x10", 1, 2));
    EXPECT_EQ(moved[1].substr(55, 3), "C57");

    std::vector<std::string> edge = test::RowsOfScreen(screens[2]);
    EXPECT_EQ(edge[0], TopRow(NoMore, "\x11 MORE  ", 1, 57));
    EXPECT_EQ(edge[1].substr(0, 3), "C57");
    EXPECT_EQ(edge[1].substr(77, 3), "END");
}

TEST_F(ViewerTest, FrameAndTextColoursAndTheScreenComesBack) {
    BuildReport(30, 80);
    // No key is queued, so the run ends at the viewer's first wait with its window still up. With
    // Esc the window would close and the colours read below would be those of whatever lay under
    // it.
    EXPECT_TRUE(test::RunUntilScriptEnds(
        [] { ViewReport(ReportFileName, ViewerFrameAttr, ViewerTextAttr); }));
    // AttrAt takes the row and then the column, both from 1. 240 is 0xF0 and 159 is 0x9F, with the
    // background in the high four bits; rows 1 and 25 have the frame colour, rows 2 to 24 the text
    // colour.
    EXPECT_EQ(AttrAt(1, 1), 240);
    EXPECT_EQ(AttrAt(1, 80), 240);
    EXPECT_EQ(AttrAt(25, 40), 240);
    EXPECT_EQ(AttrAt(2, 1), 159);
    EXPECT_EQ(AttrAt(24, 80), 159);
}

TEST_F(ViewerTest, ClosesItsWindowOnEsc) {
    BuildReport(3, 80);
    int before = WindowCount();
    Press(Key::Esc);
    // The name is not that of the report just built, and this test creates no such file. The
    // viewer must still open, take the one Esc and close, without a further wait for a warning.
    ViewReport("REPORTS\\Report.XYZ", ViewerFrameAttr, ViewerTextAttr);
    EXPECT_EQ(WindowCount(), before);
    EXPECT_EQ(screen.Presenter().ScreensAtKeyWaits().size(), 1u);
}

// ---- Printing -----------------------------------------------------------------

std::string ReportLine(int n, int width) {
    // The line keeps its blanks up to the full width, because the printer is sent padded lines.
    // ExpectedText cuts them off for the text file.
    std::string line(width, ' ');
    line.replace(0, 4, Numbered(n));
    if (width > 80) {
        line.replace(56, 3, "C57");
        line.replace(width - 3, 3, "END");
    }
    return line;
}

// The bytes a printer should receive: lines with CR LF, pageBreak after each full page.
std::string ExpectedJob(int lines, int width, int pageLength, const std::string& before,
                        const std::string& after, const std::string& pageBreak) {
    std::string job = before;
    for (int i = 1; i <= lines; ++i) {
        job += ReportLine(i, width) + "\r\n";
        // A break follows a full page even when no line comes after it: 40 lines at 20 a page give
        // breaks after 20 and 40, while 130 at 60 give them after 60 and 120 and none at the end.
        // The page length must be at least 1 here, so tests that pass 0 to the program give this
        // function the corrected 50.
        if (i % pageLength == 0) job += pageBreak;
    }
    return job + after;
}

class PrintTest : public test::HeadlessScreenTest {
protected:
    PrintTest() { screen.Presenter().KeepScreensAtKeyWaits(); }
    ReportStore store;
};

// The codes are held twice because what is sent can differ from what was passed: a report of 80
// columns gets no width codes, and an empty code is replaced by a default.
struct PrintCase {
    const char* name;
    int lines;
    int width;
    int pageLength;
    std::string condensed, normal, pageBreak;           // as passed
    std::string expectBefore, expectAfter, expectBreak; // as sent
};

void PrintTo(const PrintCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintBytesTest : public PrintTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintBytesTest, SendsTheLinesWithTheirCodes) {
    const PrintCase& c = GetParam();
    BuildReport(c.lines, c.width);
    // PrintReport can change the page length it is given, so it gets a variable of its own and the
    // expected job is worked out from the unchanged case.
    int pageLength = c.pageLength;
    PrintReport(ReportFileName, pageLength, "REPORTS\\print.prn", c.condensed, c.normal,
                c.pageBreak);
    EXPECT_EQ(
        store.Read("REPORTS/print.prn"),
        ExpectedJob(c.lines, c.width, c.pageLength, c.expectBefore, c.expectAfter, c.expectBreak));
    EXPECT_EQ(WindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, PrintBytesTest,
    ::testing::Values(
        PrintCase{"NarrowSendsNoWidthCodes", 3, 80, 60, "\x1b\x0f", "\x1b\x12", "\x0c", "", "",
                  "\x0c"},
        PrintCase{"WideSendsCondensedFirstNormalLast", 3, 136, 60, "\x1b\x0f", "\x1b\x12", "\x0c",
                  "\x1b\x0f", "\x1b\x12", "\x0c"},
        PrintCase{"PageBreakAfterEveryFullPageOnly", 130, 80, 60, "", "", "\x1b\x45", "", "",
                  "\x1b\x45"},
        PrintCase{"EmptyCodesAreTheDefaults", 61, 136, 60, "", "", "", "\x0f", "\x12", "\x0c"},
        PrintCase{"ReportOfExactPagesBreaksAfterTheLast", 40, 80, 20, "", "", "#", "", "", "#"}),
    test::CaseName());

// The corrected value must reach the caller's variable as well as the job: 120 lines at 50 a page
// break after 50 and 100.
TEST_F(PrintTest, PageLengthBelowOneBecomesFiftyForTheCallerToo) {
    BuildReport(120, 80);
    int pageLength = 0;
    PrintReport(ReportFileName, pageLength, "REPORTS\\print.prn", "", "", "");
    EXPECT_EQ(pageLength, 50);
    EXPECT_EQ(store.Read("REPORTS/print.prn"), ExpectedJob(120, 80, 50, "", "", "\x0c"));
}

TEST_F(PrintTest, DeviceLosesBlanksAndItsColon) {
    BuildReport(2, 80);
    int pageLength = 60;
    // The blank inside the name goes too, and the colon is dropped although a blank follows it,
    // which leaves "out.prn".
    PrintReport(ReportFileName, pageLength, " out .prn: ", "", "", "");
    EXPECT_EQ(store.Read("out.prn"), ExpectedJob(2, 80, 60, "", "", ""));
}

TEST_F(PrintTest, PrintsFromTheConfiguredDeviceAndCodes) {
    ManagerConfig().PrinterDevice = "REPORTS\\config.prn";
    ManagerConfig().PrinterCompressCodes = "27, 15";
    ManagerConfig().PrinterNormalCodes = "27,18";
    ManagerConfig().PrinterEjectCodes = "12,13";
    BuildReport(5, 136);
    int pageLength = 2;
    PrintReport(ReportFileName, pageLength, ManagerConfig().PrinterDevice,
                ControlCodeBytes(ManagerConfig().PrinterCompressCodes),
                ControlCodeBytes(ManagerConfig().PrinterNormalCodes),
                ControlCodeBytes(ManagerConfig().PrinterEjectCodes));
    EXPECT_EQ(store.Read("REPORTS/config.prn"),
              ExpectedJob(5, 136, 2, "\x1b\x0f", "\x1b\x12", "\x0c\x0d"));
}

TEST_F(PrintTest, PrinterThatCannotTakeTheJobIsAWarning) {
    BuildReport(2, 80);
    int pageLength = 60;
    // This key answers the warning. It is the one wait expected, since printing that succeeds asks
    // for no key.
    Press(Key::Enter);
    PrintReport(ReportFileName, pageLength, "NOFOLDER\\print.prn", "", "", "");
    const auto& screens = screen.Presenter().ScreensAtKeyWaits();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_NE(screens[0].find("Warning!"), std::string::npos);
    EXPECT_NE(screens[0].find("NOFOLDER"), std::string::npos);
    EXPECT_EQ(WindowCount(), 0);
}

using CodesCase = test::TextCase;

class PrinterCodesTest : public ::testing::TestWithParam<CodesCase> {};

TEST_P(PrinterCodesTest, TurnsTheListIntoCharacters) {
    EXPECT_EQ(ControlCodeBytes(GetParam().text), GetParam().expected);
}

// A number too large for a byte is left out, while an empty entry between commas becomes a zero
// byte; a wholly empty list gives nothing. The expected string with the zero byte needs its length
// of 3, or it would end at that byte.
INSTANTIATE_TEST_SUITE_P(Lists, PrinterCodesTest,
                         ::testing::Values(CodesCase{"27, 69", "\x1b\x45"}, CodesCase{"300", ""},
                                           CodesCase{"27,,15", std::string("\x1b\0\x0f", 3)},
                                           CodesCase{"", ""}, CodesCase{"12", "\x0c"},
                                           CodesCase{"27,300,15", "\x1b\x0f"}));

// ---- Text export ----------------------------------------------------------------

using CleanCase = test::TextCase;

class CleanExportNameTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanExportNameTest, DropsTheListedCharacters) {
    EXPECT_EQ(CleanExportName(GetParam().text), GetParam().expected);
}

// Blanks, commas, slashes, semicolons, question marks and stars are dropped. Backslashes and
// points stay, so a name may still lead into a folder, and "*.TXT" turns into a name that starts
// with a point.
INSTANTIATE_TEST_SUITE_P(Names, CleanExportNameTest,
                         ::testing::Values(CleanCase{"my report.txt", "myreport.txt"},
                                           CleanCase{"*.TXT", ".TXT"},
                                           CleanCase{"a,b/c;d?e*f g", "abcdefg"},
                                           CleanCase{"REPORTS\\Week.TXT", "REPORTS\\Week.TXT"},
                                           CleanCase{" , ", ""}));

// The dialogs below come from the program's resource file.
class WithResources : public test::HeadlessScreenTest {
protected:
    // The resource file must be open before a dialog is asked for. If it cannot be opened, the
    // fatal check here keeps the test body from running.
    void SetUp() override {
        screen.Presenter().KeepScreensAtKeyWaits();
        ASSERT_TRUE(OpenResourceFile(OAK_BINARY_DIR "/oakleaf.RES"));
    }
    ReportStore store;
    test::ScopedTestClock clock; // pressed buttons wait without taking time

    // Joining the screens lets one search cover all key waits so far, which matters most when a
    // text must not have appeared. Something shown and removed between two waits is not seen.
    std::string ScreensSoFar() const {
        std::string all;
        for (const std::string& s : screen.Presenter().ScreensAtKeyWaits())
            all += s + "\n";
        return all;
    }
};

// Lines of a report, trailing blanks dropped, each ended by CR LF.
std::string ExpectedText(int lines, int width) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        std::string line = ReportLine(i, width);
        // Blanks inside the line stay. A line of 80 columns shrinks to its 4-character number, but
        // a wide one ends in "END" and keeps all 136.
        text += line.substr(0, line.find_last_not_of(' ') + 1) + "\r\n";
    }
    return text;
}

class ExportTest : public WithResources {
protected:
    // Clears the offered name, types name and presses the OK button.
    void TypeName(const std::string& name) {
        Press(Key::CtrlHome);
        Keys(name);
        Press(Key::AltO);
    }
};

TEST_F(ExportTest, CleanedNameGetsTheLinesWithoutTrailingBlanks) {
    // This report is ended with ReportFinish, so its closing blank line reaches the text file as a
    // bare CR LF, the extra one expected below.
    BuildReport(4, 136, true);
    TypeName("my report.txt");
    ExportReportText();
    EXPECT_EQ(store.Read("myreport.txt"), ExpectedText(4, 136) + "\r\n");
    EXPECT_FALSE(store.Exists("my report.txt"));
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(ExportTest, OffersTheReportsTextName) {
    BuildReport(2, 80);
    ReportWriter().ReportTextName = "Weekly";
    // The offered name is accepted untouched, so the file name comes from ReportTextName with
    // ".TXT" added.
    Press(Key::AltO);
    ExportReportText();
    EXPECT_NE(ScreensSoFar().find("Weekly.TXT"), std::string::npos);
    EXPECT_EQ(store.Read("Weekly.TXT"), ExpectedText(2, 80));
}

TEST_F(ExportTest, NameStartingWithAPointSavesNothingAndSaysNothing) {
    BuildReport(2, 80);
    // Cleaning leaves ".TXT". No Enter is queued for a warning, because none should wait for it.
    TypeName("*.TXT");
    ExportReportText();
    EXPECT_FALSE(store.Exists(".TXT"));
    EXPECT_EQ(ScreensSoFar().find("Warning!"), std::string::npos);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

struct OverwriteCase {
    const char* name;
    std::string answer; // typed in the yes/no question
    bool overwritten;
};

void PrintTo(const OverwriteCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportOverwriteTest : public ExportTest,
                            public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(ExportOverwriteTest, AsksBeforeReplacingAFile) {
    BuildReport(3, 80);
    store.Write("old.txt", "keep me");
    TypeName("old.txt");
    // The answer comes after the OK key of TypeName, since the question is asked once the name has
    // been accepted. The "\x1b" of one case is Esc, which must keep the old file just as "n" does.
    Keys(GetParam().answer);
    ExportReportText();
    EXPECT_NE(ScreensSoFar().find("old.txt Already exists!"), std::string::npos);
    EXPECT_NE(ScreensSoFar().find("Overwrite?"), std::string::npos);
    EXPECT_EQ(store.Read("old.txt"), GetParam().overwritten ? ExpectedText(3, 80) : "keep me");
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExportOverwriteTest,
                         ::testing::Values(OverwriteCase{"Yes", "y", true},
                                           OverwriteCase{"No", "n", false},
                                           OverwriteCase{"Esc", "\x1b", false}),
                         test::CaseName());

class ExportUnusableNameTest : public ExportTest,
                               public ::testing::WithParamInterface<std::string> {};

// A name in a missing folder, or the name of a folder, cannot take the text: a
// warning, not the end of the program or an endless retry.
TEST_P(ExportUnusableNameTest, IsAWarningNotTheEnd) {
    BuildReport(2, 80);
    TypeName(GetParam());
    // This Enter closes the warning. That no key is left and no window stays open shows that the
    // dialog gave up after it and did not ask for a name again.
    Press(Key::Enter);
    ExportReportText();
    EXPECT_NE(ScreensSoFar().find("Cannot create " + GetParam()), std::string::npos);
    EXPECT_FALSE(store.Exists("NOFOLDER"));
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Names, ExportUnusableNameTest,
                         ::testing::Values("NOFOLDER\\x.txt", "REPORTS", "bread"));

TEST_F(ExportTest, TheReportFileItselfIsRefused) {
    BuildReport(2, 80);
    std::string before = store.Read("REPORTS/Report.RP");
    // The name differs from the report file's own in its letter case, and must still be recognised
    // as the same file.
    TypeName("reports\\REPORT.RP");
    Keys("y");
    ExportReportText();
    EXPECT_NE(ScreensSoFar().find("cannot be saved over itself"), std::string::npos);
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), before);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

class OutputDialogTest : public WithResources {};

TEST_F(OutputDialogTest, ShowsTitleAndDatesWithoutTheSpareField) {
    BuildReport(3, 80);
    Keys("c");
    // Only the first six characters of the start date count, so the "xx" must not find its way
    // into the date line.
    ReportOutputDialog("Weekly Recap Report", "261220xx", "261226");
    std::string shown = ScreensSoFar();
    EXPECT_NE(shown.find("Weekly Recap Report"), std::string::npos);
    EXPECT_NE(shown.find(FormatLongDate("261220") + " -- " + FormatLongDate("261226")),
              std::string::npos);
    EXPECT_EQ(shown.find("Report file is ready"), std::string::npos);
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(OutputDialogTest, EmptyDatesLeaveTheDateLineAsItIs) {
    BuildReport(3, 80);
    Keys("c");
    // An empty start date is enough to leave the range out, even though an end date is given.
    ReportOutputDialog("Bread Types", "", "261226");
    EXPECT_EQ(ScreensSoFar().find(" -- "), std::string::npos);
}

TEST_F(OutputDialogTest, LetterPPrintsWithTheSettingsAndWidthGoesBackTo80) {
    ManagerConfig().PrinterDevice = "REPORTS\\dialog.prn";
    ManagerConfig().LinesPerPage = 0;
    BuildReport(60, 136);
    Keys("pC");
    ReportOutputDialog("Weekly Recap Report", "", "");
    EXPECT_EQ(store.Read("REPORTS/dialog.prn"), ExpectedJob(60, 136, 50, "\x0f", "\x12", "\x0c"));
    EXPECT_EQ(ManagerConfig().LinesPerPage, 50);
    EXPECT_EQ(ReportWriter().ReportWidth, 80);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(OutputDialogTest, PrintsWithThePrinterSettingsOfManagerCfg) {
    // The numbers are the entries of the settings file: 12 and 13 the width codes, 14 the lines
    // per page, 15 the printer and 17 the page break, where 300 is dropped. They take effect
    // through LoadManagerConfig, so the file is written first. Seven lines at 3 a page break after
    // 3 and 6.
    fixtures::WriteManagerCfg(
        store.Path(),
        {{12, "27 , 15"}, {13, "27,18"}, {14, "3"}, {15, "REPORTS\\cfg.prn:"}, {17, "12,300,13"}});
    LoadManagerConfig();
    BuildReport(7, 136);
    Keys("Pc");
    ReportOutputDialog("Weekly Recap Report", "", "");
    EXPECT_EQ(store.Read("REPORTS/cfg.prn"),
              ExpectedJob(7, 136, 3, "\x1b\x0f", "\x1b\x12", "\x0c\x0d"));
}

TEST_F(OutputDialogTest, LetterVViewsAndTheDialogRunsAgain) {
    BuildReport(30, 136);
    Keys("V");
    Press(Key::CtrlRight, Key::Esc);
    Keys("c");
    ReportOutputDialog("Weekly Recap Report", "", "");
    const auto& screens = screen.Presenter().ScreensAtKeyWaits();
    ASSERT_GE(screens.size(), 4u);
    // The waits run in this order: 0 is the dialog taking V, 1 the viewer taking Ctrl+Right, 2 the
    // viewer taking Esc, and 3 the dialog again. Screen 2 thus shows the view already moved to
    // column 57.
    std::vector<std::string> viewer = test::RowsOfScreen(screens[2]);
    EXPECT_EQ(viewer[0], TopRow(NoMore, "\x11 MORE  ", 1, 57));
    EXPECT_NE(screens[3].find("Weekly Recap Report"), std::string::npos);
    EXPECT_EQ(screens[3].find("Report Viewer"), std::string::npos);
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

TEST_F(OutputDialogTest, LetterFSavesAsText) {
    BuildReport(3, 80);
    // The keys serve two dialogs in turn: "f" opens the save dialog, the name and Alt+O finish it,
    // and "c" then closes the output dialog, which has come back.
    Keys("f");
    Press(Key::CtrlHome);
    Keys("out.txt");
    Press(Key::AltO);
    Keys("c");
    ReportOutputDialog("Bread Types", "", "");
    EXPECT_EQ(store.Read("out.txt"), ExpectedText(3, 80));
    EXPECT_EQ(screen.KeysLeft(), 0u);
}

struct LeaveCase {
    const char* name;
    std::vector<int> keys;
    bool leaves;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputDialogLeaveTest : public OutputDialogTest,
                              public ::testing::WithParamInterface<LeaveCase> {};

// E (exit) and C (close) both press the leave button; other letters do nothing.
TEST_P(OutputDialogLeaveTest, LeaveLetters) {
    BuildReport(3, 80);
    for (int key : GetParam().keys)
        Press(key);
    // The result is true when the keys run out while the dialog is still waiting, which is how a
    // key that does not leave is told from one that does.
    bool ranOut = test::RunUntilScriptEnds([] { ReportOutputDialog("Bread Types", "", ""); });
    EXPECT_EQ(ranOut, !GetParam().leaves);
    EXPECT_EQ(screen.KeysLeft(), 0u);
    // When the keys run out the dialog is cut off in the middle, so the window count is checked
    // just for the cases that leave.
    if (GetParam().leaves) {
        EXPECT_EQ(WindowCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Letters, OutputDialogLeaveTest,
    ::testing::Values(LeaveCase{"LowerE", {'e'}, true}, LeaveCase{"UpperE", {'E'}, true},
                      LeaveCase{"LowerC", {'c'}, true}, LeaveCase{"UpperC", {'C'}, true},
                      LeaveCase{"AltC", {Key::AltC}, true}, LeaveCase{"OtherLetter", {'x'}, false},
                      LeaveCase{"Esc", {Key::Esc}, false}),
    test::CaseName());

TEST_F(OutputDialogTest, AltKeysPressTheButtonsToo) {
    ManagerConfig().PrinterDevice = "REPORTS\\alt.prn";
    BuildReport(2, 80);
    // Two lines do not fill a page, so the job holds no page break, and at 80 columns no width
    // codes either.
    Press(Key::AltP, Key::AltC);
    ReportOutputDialog("Bread Types", "", "");
    EXPECT_EQ(store.Read("REPORTS/alt.prn"), ExpectedJob(2, 80, 60, "", "", ""));
}

} // namespace
} // namespace oak
