// Reports from the command line against the same reports chosen in the menu of the
// real program, and the real executable run with no terminal at all.

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/demo_store.h"
#include "platform/presenter.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "support/headless_screen.h"
#include "support/program_start.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"
#include "toolkit/standard_dialogs.h"

namespace oak {
namespace {

const std::string Now = "2026-12-22 09:30"; // the test clock's reading

class CommandLineProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace std::chrono;
        fixtures::WriteDemoStore(store.Path(), 2026y / December / 22d);
        std::vector<std::string> items, names;
        const int count = ListOfferedDates(items, names);
        ASSERT_GT(count, 14);
        // Two days before the newest: the date dialog's default moved up twice.
        weekEnd = names[static_cast<std::size_t>(count - 2)].substr(0, 6);
        oldest = names[1].substr(0, 6);
        newest = names[static_cast<std::size_t>(count)].substr(0, 6);
    }

    // The program run from start-up to shutdown on the headless screen with keys.
    void RunMenu(const std::function<void(test::HeadlessScreen&)>& keys) {
        {
            const test::ProgramStartUp program;
            test::HeadlessScreen screen;
            test::ScopedTestClock clock;
            keys(screen);
            EXPECT_EQ(RunProgram(), 0);
            EXPECT_EQ(screen.KeysLeft(), 0u);
        }
        // The command line runs as a program of its own.
        test::TempStore::ResetProgramState();
    }

    int RunCli(const std::vector<std::string>& args, std::string& out) {
        std::ostringstream outStream, err;
        const int status = RunCommandLine(args, outStream, err);
        ShutdownPresenter();
        // Each run is a program of its own.
        test::TempStore::ResetProgramState();
        EXPECT_EQ(err.str(), "");
        out = outStream.str();
        return status;
    }

    // The real executable in the store with no terminal: no TERM, standard input from
    // /dev/null and both outputs to files. Returns the exit status.
    int RunBinary(const std::string& args, const std::string& outName,
                  const std::string& errName) const {
        const std::string command = "cd '" + store.Path().string() + "' && env -u TERM '" +
                                    OAK_BINARY_DIR + "/oakleaf' " + args + " </dev/null >" +
                                    outName + " 2>" + errName;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    test::TempStore store;
    std::string weekEnd, oldest, newest;
};

TEST_F(CommandLineProgramTest, WeeklyRecapGivesTheMenusReportFileAndExport) {
    RunMenu([](test::HeadlessScreen& screen) {
        // Reports, Weekly Report; two days up from the newest; To File as MENU.TXT.
        screen.Press('W', Key::Up, Key::Up, Key::AltO, 'F', Key::CtrlHome);
        screen.Keys("MENU.TXT");
        // Close; the Reports menu opens again, and Right twice reaches eXit.
        screen.Press(Key::AltO, 'C', Key::Right, Key::Right);
    });
    const std::string menuReport = store.Read("REPORTS/Report.RP");
    const std::string menuExport = store.Read("MENU.TXT");
    ASSERT_GT(menuReport.size(), 136u * 40);
    ASSERT_EQ(menuReport.size() % 136, 0u);
    store.Remove("REPORTS/Report.RP");

    std::string out;
    EXPECT_EQ(RunCli({"report", "weekly", weekEnd, "--now", Now, "--export", "CLI.TXT"}, out),
              ExitStatus::Done);
    EXPECT_EQ(out, "");
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), menuReport);
    EXPECT_EQ(store.Read("CLI.TXT"), menuExport);

    // The long form of the date, to the standard output.
    const std::string longDate =
        "20" + weekEnd.substr(0, 2) + "-" + weekEnd.substr(2, 2) + "-" + weekEnd.substr(4, 2);
    EXPECT_EQ(RunCli({"report", "weekly", longDate, "--now", Now}, out), ExitStatus::Done);
    EXPECT_EQ(out, menuExport);
}

TEST_F(CommandLineProgramTest, BreadUsageReportsGiveTheMenusReportFileAndExport) {
    const struct {
        int letter;
        const char* report;
    } cases[] = {{'B', "bread-usage"}, {'U', "unposted-bread-usage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        RunMenu([&c](test::HeadlessScreen& screen) {
            // "From" stays on the newest day, "to" goes to the oldest.
            screen.Press(c.letter, Key::Tab, Key::Space, Key::Home, Key::Enter, Key::AltK, 'F',
                         Key::CtrlHome);
            screen.Keys("MENU.TXT");
            screen.Press(Key::AltO, 'C', Key::Right, Key::Right);
        });
        const std::string menuReport = store.Read("REPORTS/Report.RP");
        const std::string menuExport = store.Read("MENU.TXT");
        ASSERT_NE(menuReport.find("Bread Type:"), std::string::npos);

        std::string out;
        EXPECT_EQ(RunCli({"report", c.report, newest, oldest, "--now", Now}, out),
                  ExitStatus::Done);
        EXPECT_EQ(out, menuExport);
        EXPECT_EQ(store.Read("REPORTS/Report.RP"), menuReport);
        // The dates in their own order give the same report.
        EXPECT_EQ(RunCli({"report", c.report, oldest, newest, "--now", Now}, out),
                  ExitStatus::Done);
        EXPECT_EQ(out, menuExport);
        store.Remove("MENU.TXT");
    }
}

TEST_F(CommandLineProgramTest, ListingGivesTheScreensReportFileAndExport) {
    RunMenu([](test::HeadlessScreen& screen) {
        // Tables, Catering PLUs; Reports, Table Listing; To File as MENU.TXT.
        screen.Press(Key::Left, Key::Left, 'C', Key::AltR, 'L', 'F', Key::CtrlHome);
        screen.Keys("MENU.TXT");
        screen.Press(Key::AltO, 'C', Key::AltX);
    });
    const std::string menuReport = store.Read("REPORTS/Report.RP");
    const std::string menuExport = store.Read("MENU.TXT");
    ASSERT_NE(menuReport.find("Catering PLUs Report"), std::string::npos);

    std::string out;
    EXPECT_EQ(RunCli({"report", "listing", "catering-plus", "--now", Now}, out), ExitStatus::Done);
    EXPECT_EQ(out, menuExport);
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), menuReport);
}

TEST_F(CommandLineProgramTest, ExecutableWithoutATerminalExportsAndLeavesTheErrorOutputEmpty) {
    std::string expected;
    ASSERT_EQ(RunCli({"report", "weekly", weekEnd, "--now", Now}, expected), ExitStatus::Done);

    EXPECT_EQ(RunBinary("report weekly " + weekEnd + " --now '" + Now + "'", "out", "err"), 0);
    EXPECT_EQ(store.Read("out"), expected);
    EXPECT_EQ(store.Read("err"), "");

    // A usage error and an unreadable store: plain text on the error output only.
    EXPECT_EQ(RunBinary("report weekly 261399", "out", "err"), ExitStatus::Usage);
    EXPECT_EQ(store.Read("out"), "");
    EXPECT_TRUE(store.Read("err").starts_with("oakleaf: \"261399\" is not a date"));
    store.Remove("CHECKS");
    EXPECT_EQ(RunBinary("report weekly " + weekEnd, "out", "err"), ExitStatus::StoreUnreadable);
    EXPECT_EQ(store.Read("out"), "");
    const std::string err = store.Read("err");
    EXPECT_TRUE(err.starts_with("----------------- ERROR -----------------\n")) << err;
    EXPECT_NE(err.find("Requires Child Directories to run:"), std::string::npos);
    EXPECT_EQ(err.find('\x1b'), std::string::npos);
}

TEST_F(CommandLineProgramTest, RunsAtOnceOnOneStoreEachGiveTheirOwnReport) {
    std::string weekly, listing;
    ASSERT_EQ(RunCli({"report", "weekly", weekEnd, "--now", Now}, weekly), ExitStatus::Done);
    ASSERT_EQ(RunCli({"report", "listing", "meat-and-cheese", "--now", Now}, listing),
              ExitStatus::Done);
    const std::string binary = std::string("'") + OAK_BINARY_DIR + "/oakleaf'";
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::string command = "cd '" + store.Path().string() + "' && (";
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            command += binary + " report weekly " + weekEnd + " --now '" + Now + "' >w" + n +
                       " 2>we" + n + " & ";
            command += binary + " report listing meat-and-cheese --now '" + Now + "' >l" + n +
                       " 2>le" + n + " & ";
        }
        command += "wait) </dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(store.Read("w" + n), weekly);
            EXPECT_EQ(store.Read("l" + n), listing);
            EXPECT_EQ(store.Read("we" + n) + store.Read("le" + n), "");
        }
    }
}

} // namespace
} // namespace oak
