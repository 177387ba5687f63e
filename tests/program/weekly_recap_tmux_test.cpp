// The weekly recap chosen from the main menu of the real oakleaf binary inside a
// detached tmux session over the demo store: a week picked in the date dialog, the
// 136-column report scrolled sideways in the viewer, printed condensed to the
// store's printer file and saved as text, against the command line's report.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/demo_store.h"
#include "fixtures/fixtures.h"
#include "support/program_tmux.h"

namespace oak {
namespace {

constexpr std::size_t Width = 136;
const std::string Condensed = "\x1b\x4d\x0f"; // "27, 77,15" in the configuration
const std::string Normal = "\x1b\x50\x12";    // "27,80,18"
const std::string Eject = "\x0c";             // "12"
constexpr std::size_t PageLength = 40;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string WithoutTrailingBlanks(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Row n (from 1) of the pane without its trailing blanks.
std::string PaneRow(const std::string& pane, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t row = 1; row < n && at != std::string::npos; ++row) {
        at = pane.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    return WithoutTrailingBlanks(pane.substr(at, pane.find('\n', at) - at));
}

// What the printer gets for the report file: the condensed codes, every line of
// Width characters with its trailing blanks and CR LF, the eject codes after each
// full page (not after the last partial one), then the normal codes.
std::string PrintedJob(const std::string& report) {
    std::string job = Condensed;
    std::size_t count = 0;
    for (std::size_t at = 0; at < report.size(); at += Width) {
        job += report.substr(at, Width) + "\r\n";
        if (++count == PageLength) {
            job += Eject;
            count = 0;
        }
    }
    return job + Normal;
}

class WeeklyRecapTmuxTest : public test::ProgramTmuxTest {
protected:
    void SetUp() override {
        test::ProgramTmuxTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fixtures::WriteDemoStore(store.Path(), std::chrono::year_month_day{std::chrono::year{2026},
                                                                           std::chrono::month{12},
                                                                           std::chrono::day{22}});
        // The demo's configuration with a printer file of this test's own, codes with a
        // blank inside a list, and a page short enough to break the report twice.
        fixtures::WriteManagerCfg(store.Path(), {{1, "Oakleaf Sandwich Shop #1042"},
                                                 {2, "1200 Harbor Street"},
                                                 {3, "Portland, OR 97201"},
                                                 {4, "(503) 555-0142"},
                                                 {11, "0"},
                                                 {12, "27, 77,15"},
                                                 {13, "27,80,18"},
                                                 {14, std::to_string(PageLength)},
                                                 {15, "WEEKLY.PRN"},
                                                 {17, "12"}});
    }

    // The command line's text export of the weekly recap for date (YYMMDD).
    std::string CommandLineExport(const std::string& date) const {
        const test::CommandResult run = test::RunCommand(
            "cd " + test::Quoted(store.Path().string()) + " && " + test::Quoted(binary) +
            " report weekly " + date + " --store . --export - </dev/null 2>/dev/null");
        EXPECT_EQ(run.rc, 0);
        return run.output;
    }
};

TEST_F(WeeklyRecapTmuxTest, WeekPickedViewedSidewaysPrintedCondensedAndExported) {
    // The date dialog offers the journals' days, newest last: two up is Saturday the 19th.
    const std::string weekEnd = "261219";
    const std::vector<std::string> expected = SplitLines(CommandLineExport(weekEnd));
    ASSERT_GT(expected.size(), 2 * PageLength);
    // The report file is the program's own from here on.
    store.Remove("REPORTS/Report.RP");
    // The first summary line reaches past column 80 with the week's labour cost.
    const auto summary = std::find_if(expected.begin(), expected.end(), [](const std::string& l) {
        return l.find("Labor $:") != std::string::npos;
    });
    ASSERT_NE(summary, expected.end());
    const std::size_t summaryRow = static_cast<std::size_t>(summary - expected.begin()) + 2;
    ASSERT_LT(summaryRow, 25u);
    ASSERT_GT(summary->find("Labor $:"), 80u);

    StartProgram();
    ASSERT_TRUE(Shows("Weekly Report")) << Pane();
    ASSERT_TRUE(SendUntilShown("w", "Choose a Date")) << Pane();
    ASSERT_TRUE(SendUntilShown("Up Up M-o", "Report Output")) << Pane();
    EXPECT_TRUE(Shows("Weekly Oakleaf Report")) << Pane();
    EXPECT_TRUE(Shows("Dec 19, 2026 -- Dec 19, 2026")) << Pane();

    // The viewer starts at column 1; Ctrl-Right shows the last 80 columns (57 to 136).
    ASSERT_TRUE(SendUntilShown("M-v", "** Report Viewer **")) << Pane();
    const auto row = [&](const std::string& pane) { return PaneRow(pane, summaryRow); };
    const std::string left = WithoutTrailingBlanks(summary->substr(0, 80));
    const std::string right = WithoutTrailingBlanks(summary->substr(56, 80));
    EXPECT_TRUE(PollPane([&](const std::string& pane) { return row(pane) == left; })) << Pane();
    EXPECT_EQ(Pane().find("Labor $:"), std::string::npos) << Pane();
    ASSERT_TRUE(SendUntilShown("C-Right", "Col:  57")) << Pane();
    EXPECT_TRUE(PollPane([&](const std::string& pane) { return row(pane) == right; })) << Pane();
    // Back one column and home again.
    ASSERT_TRUE(SendUntilShown("Left", "Col:  56")) << Pane();
    ASSERT_TRUE(SendUntilShown("C-Left", "Col:   1")) << Pane();
    EXPECT_TRUE(PollPane([&](const std::string& pane) { return row(pane) == left; })) << Pane();
    ASSERT_TRUE(tmux->PressWhenSettled("Escape")) << Pane();
    ASSERT_TRUE(Gone("** Report Viewer **")) << Pane();
    ASSERT_TRUE(Shows("Report Output")) << Pane();

    // Print: the whole job in the store's printer file.
    const std::string report = store.Read("REPORTS/Report.RP");
    ASSERT_EQ(report.size(), expected.size() * Width);
    Send("M-p");
    std::string printed;
    const std::string job = PrintedJob(report);
    EXPECT_TRUE(test::WaitFor(
        [&] {
            if (!store.Exists("WEEKLY.PRN")) return false;
            printed = store.Read("WEEKLY.PRN");
            return printed.size() >= job.size();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(100)))
        << Pane();
    EXPECT_TRUE(printed.starts_with(Condensed + report.substr(0, Width) + "\r\n"));
    EXPECT_TRUE(printed.ends_with("\r\n" + Normal));
    EXPECT_EQ(printed, job);

    // To File under a name of our own.
    ASSERT_TRUE(SendUntilShown("M-f", "Oakleaf.TXT")) << Pane();
    ASSERT_TRUE(SendUntilGone("C-Home", "Oakleaf.TXT")) << Pane();
    tmux->Type("WEEK.TXT");
    ASSERT_TRUE(Shows("WEEK.TXT")) << Pane();
    Send("M-o");
    ASSERT_TRUE(test::WaitFor([&] { return store.Exists("WEEK.TXT"); })) << Pane();
    // Close opens the Reports menu again; two to the right is eXit.
    ASSERT_TRUE(SendUntilGone("M-c", "Report Output")) << Pane();
    ASSERT_TRUE(Shows("Table Listing")) << Pane();
    ASSERT_TRUE(SendUntilShown("Right Right", "oak-ended-0")) << Pane();

    // The export is the command line's, but for the time it was printed.
    const std::vector<std::string> exported = SplitLines(store.Read("WEEK.TXT"));
    ASSERT_EQ(exported.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        if (expected[n].find("Report Printed on: ") != std::string::npos) {
            EXPECT_NE(exported[n].find("Report Printed on: "), std::string::npos) << n;
            continue;
        }
        EXPECT_EQ(exported[n], expected[n]) << n;
    }
    // And every line is the report file's without its trailing blanks.
    for (std::size_t n = 0; n < exported.size(); ++n)
        EXPECT_EQ(exported[n], WithoutTrailingBlanks(report.substr(n * Width, Width))) << n;
}

} // namespace
} // namespace oak
