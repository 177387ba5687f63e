// The command line: its arguments, and runs over small stores in this process.

#include "shell/command_line.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "platform/presenter.h"
#include "report_output/report_output.h"
#include "report_output/report_reader.h"
#include "runtime/errors.h"
#include "runtime/program_names.h"
#include "shell/config.h"
#include "support/temp_store.h"
#include "tables/listing_report.h"

namespace oak {
namespace {

using test::TempStore;

// --- the arguments --------------------------------------------------------------------

TEST(ParseCommandLine, GoodArgumentsMakeTheirCommand) {
    // Dates are expected as YYMMDD numbers, so "000101" becomes 101 without its leading zeros. An
    // empty listing, store or exported text means that the argument was not given. The rows mix
    // both option forms, "--store x" and "--store=x", and place options before and after the
    // command.
    struct Case {
        std::vector<std::string> args;
        CommandKind command;
        ReportKind report;
        std::vector<std::int32_t> dates;
        std::string listing, store, exported;
        bool print;
        bool now;
    } cases[] = {
        {{"report", "weekly", "261221"},
         CommandKind::Report,
         ReportKind::Weekly,
         {261221},
         "",
         "",
         "",
         false,
         false},
        {{"report", "weekly", "2026-12-21", "--export", "-"},
         CommandKind::Report,
         ReportKind::Weekly,
         {261221},
         "",
         "",
         "-",
         false,
         false},
        {{"--store", "/srv/a", "report", "bread-usage", "261221", "1999-01-31"},
         CommandKind::Report,
         ReportKind::BreadUsage,
         {261221, 990131},
         "",
         "/srv/a",
         "",
         false,
         false},
        {{"report", "unposted-bread-usage", "000101", "791231", "--print", "--export=w.txt"},
         CommandKind::Report,
         ReportKind::UnpostedBreadUsage,
         {101, 791231},
         "",
         "",
         "w.txt",
         true,
         false},
        {{"report", "listing", "meat-and-cheese", "--now", "2026-12-22 09:30"},
         CommandKind::Report,
         ReportKind::Listing,
         {},
         "meat-and-cheese",
         "",
         "",
         false,
         true},
        {{"--store=x", "check"},
         CommandKind::Check,
         ReportKind::Weekly,
         {},
         "",
         "x",
         "",
         false,
         false},
        {{"--version"}, CommandKind::Version, ReportKind::Weekly, {}, "", "", "", false, false},
        {{"check", "--help"}, CommandKind::Help, ReportKind::Weekly, {}, "", "", "", false, false},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Stops the test when parsing failed, since the fields of Line mean nothing then.
        ASSERT_EQ(parsed.Error, "");
        const CommandLine& line = parsed.Line;
        EXPECT_EQ(line.Command, c.command);
        // Check, version and help rows carry Weekly only to fill the field; their report fields
        // are not compared.
        if (c.command != CommandKind::Report) continue;
        EXPECT_EQ(line.Report, c.report);
        EXPECT_EQ(line.Dates, c.dates);
        EXPECT_EQ(line.Listing, c.listing);
        EXPECT_EQ(line.Store, c.store);
        // No export and an empty name look alike here. That loses nothing, because "--export=" is
        // refused as an option without a value.
        EXPECT_EQ(line.Export.value_or(""), c.exported);
        EXPECT_EQ(line.Print, c.print);
        // Only the presence of the time is checked here; the next test checks its parts.
        EXPECT_EQ(line.Now.has_value(), c.now);
    }
}

TEST(ParseCommandLine, NowIsTheClockReadingTyped) {
    const ParsedCommandLine parsed =
        ParseCommandLine({"report", "weekly", "261221", "--now=2026-12-22 17:05"});
    // Ends the test before the optional is dereferenced empty. The option takes hours and minutes,
    // so the seconds come out as 0.
    ASSERT_TRUE(parsed.Line.Now);
    const DateTime now = *parsed.Line.Now;
    EXPECT_EQ(std::vector<int>({now.year, now.month, now.day, now.hour, now.minute, now.second}),
              std::vector<int>({2026, 12, 22, 17, 5, 0}));
}

TEST(ParseCommandLine, BadArgumentsAreRefusedWithTheReason) {
    // The reason is searched for inside the error text, so a row may give just the part that
    // matters. Dates fail on form ("26122" has five digits), on the calendar (month 13, February
    // 30) and on range (2080). The --help row shows that asking for help does not excuse an
    // unknown option after it.
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{}, "no command given"},
        {{"--store", "x"}, "no command given"},
        {{"print"}, "unknown command \"print\""},
        {{"report"}, "report needs a kind"},
        {{"report", "monthly", "261221"}, "unknown report \"monthly\""},
        {{"report", "weekly"}, "report weekly needs one DATE"},
        {{"report", "weekly", "261221", "261222"}, "report weekly needs one DATE"},
        {{"report", "bread-usage", "261221"}, "report bread-usage needs FROM and TO"},
        {{"report", "listing"}, "report listing needs one KIND"},
        {{"report", "listing", "bread-types"}, "unknown listing \"bread-types\""},
        {{"report", "weekly", "261332"}, "\"261332\" is not a date"},
        {{"report", "weekly", "2026-02-30"}, "\"2026-02-30\" is not a date"},
        {{"report", "weekly", "2080-01-01"}, "\"2080-01-01\" is not a date"},
        {{"report", "weekly", "26122"}, "\"26122\" is not a date"},
        {{"check", "now"}, "check takes no arguments"},
        {{"check", "--print"}, "--now, --export and --print go with report"},
        {{"check", "--export", "x.txt"}, "--now, --export and --print go with report"},
        {{"report", "weekly", "261221", "--store"}, "--store needs a value"},
        {{"report", "weekly", "261221", "--export="}, "--export needs a value"},
        {{"report", "weekly", "261221", "--store", "a", "--store", "b"}, "--store given twice"},
        {{"report", "weekly", "261221", "--now", "2026-12-22"}, "--now takes \"YYYY-MM-DD HH:MM\""},
        {{"report", "weekly", "261221", "--now", "2026-12-22 24:00"}, "--now takes"},
        {{"report", "weekly", "261221", "--print=yes"}, "--print takes no value"},
        {{"report", "weekly", "261221", "-p"}, "unknown option -p"},
        {{"report", "weekly", "261221", "--help", "--bogus"}, "unknown option --bogus"},
        {{"report", "weekly", "261221", "--quiet"}, "unknown option --quiet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ParsedCommandLine parsed = ParseCommandLine(c.args);
        EXPECT_NE(parsed.Error.find(c.reason), std::string::npos) << parsed.Error;
    }
}

TEST(TypedDate, BothFormsNameTheSameDayWithTheCenturyRule) {
    // Two-digit years 80 to 99 mean 1980 to 1999, and 00 to 79 mean 2000 to 2079. That is why
    // 1979-12-31 and 1900-02-29 are refused although their form is right: their short form would
    // name another century. 2000-02-29 is a real leap day and becomes 000229, the number 229,
    // while 260229 fails because 2026 has no leap day. The long form needs two digits for month
    // and day, and dashes between them.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"261221", 261221},
        {"2026-12-21", 261221},
        {"000229", 229},
        {"2000-02-29", 229},
        {"1980-01-01", 800101},
        {"2079-12-31", 791231},
        {"990131", 990131},
        {"1900-02-29", -1},
        {"1979-12-31", -1},
        {"260229", -1},
        {"2026-1-21", -1},
        {"26-12-21", -1},
        {"", -1},
        {"abcdef", -1},
        {"2026/12/21", -1},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(TypedDate(text), date) << text;
}

// --- runs -----------------------------------------------------------------------------

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command in this process, with string streams in place of the standard and error
// outputs, so that a test can compare each one apart. Without --store in the arguments the run
// works on the store in the current folder.
CliRun RunCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliRun run;
    run.status = RunCommandLine(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Listings print the date and time of their making. Tests that compare a whole listing pass this
// reading, so that the text does not depend on the real clock.
const std::string Now = "2026-12-22 09:30";

// Gives each test a small store with just enough data for the meat groups listing and for the
// choice of a journal date.
class CommandLineRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The version has to be one the program accepts: a store marked 5.9 ends with "Wrong file
        // version" before anything is built.
        fixtures::WriteGlobalDat(store.Path(), "6.07");
        fixtures::WriteGroupNames(store.Path(), {{1, "Subs"}, {6, "Meat Extras"}});
        // Group 0 has no name among the group names written above, and the listing shows it as
        // "None".
        fixtures::WriteSalesGroupList(store.Path(), 1, {6, 0, 1});
        // These three days make up the date list that the messages about a missing journal are
        // checked against. The gap between 14 and 17 leaves room for a date with a neighbour on
        // both sides.
        for (const char* day : {"261214", "261217", "261221"})
            fixtures::WriteJournal(store.Path(), day, {});
    }
    // Shuts the presenter down after each test, so that none is carried over into the next.
    void TearDown() override { ShutdownPresenter(); }

    // The meat groups listing as the listing pattern lays it out.
    std::vector<std::string> MeatGroupsListing() const {
        // Each row is the name padded to 15 characters, a blank and the group number, in the order
        // in which the list was written: 6, 0, 1.
        test::ListingLayout layout;
        layout.title = "Meat Sales Groups Report";
        layout.titleUnderline = std::string(34, '-');
        layout.heading = "Group Name       #";
        layout.headingUnderline = std::string(24, '-');
        layout.lines = {fixtures::Padded("Meat Extras", 15) + " 6",
                        fixtures::Padded("None", 15) + " 0", fixtures::Padded("Subs", 15) + " 1"};
        // Date and time are those of Now, so this text matches only runs that were given --now
        // with it.
        return test::ExpectedListingLines(layout, "261222", "09:30");
    }

    TempStore store;
};

// A report without --export or --print goes to the standard output, in the same form that an
// export file would get.
TEST_F(CommandLineRunTest, ListingGoesToTheStandardOutputAsTheExportWritesIt) {
    const CliRun run = RunCli({"report", "listing", "meat-groups", "--now", Now});
    EXPECT_EQ(run.status, ExitStatus::Done);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, test::ExportedText(MeatGroupsListing()));
    // The run leaves its report file in the store as well. Its contents are joined differently
    // from the exported text and so are compared on their own.
    EXPECT_EQ(store.Read("REPORTS/Report.RP"), test::Joined(MeatGroupsListing(), ""));
}

TEST_F(CommandLineRunTest, ExportToAFileGivesTheSameBytesAndPrintTheDialogsJob) {
    // Entry 15 names a file to take the printer's bytes, which lets the test read the job back,
    // and entry 14 sets the page length to 10 lines.
    fixtures::WriteManagerCfg(store.Path(), {{15, "printer.out"}, {14, "10"}});
    const CliRun run = RunCli(
        {"report", "listing", "meat-groups", "--now", Now, "--export", "meat.txt", "--print"});
    EXPECT_EQ(run.status, ExitStatus::Done) << run.err;
    // Naming an export file takes the place of the standard output, which must stay empty.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(store.Read("meat.txt"), test::ExportedText(MeatGroupsListing()));
    // 10 lines a page: the eject code after lines 10 and 20, none at the end.
    const ReportFileReader report(ReportFileName);
    // The expected job is worked out from the report file that this run left in the store, so the
    // run has to come first.
    EXPECT_EQ(store.Read("printer.out"), PrinterJobBytes(report, 10, "\x0f", "\x12", "\x0c"));
    // An eject directly after a line end shows that the report was long enough for a page break;
    // otherwise the comparison above would not have tested one.
    EXPECT_NE(store.Read("printer.out").find("\r\n\x0c"), std::string::npos);
}

// Printing counts as a destination: with --print the default of writing to the standard output no
// longer applies.
TEST_F(CommandLineRunTest, PrintAloneWritesNothingToTheStandardOutput) {
    fixtures::WriteManagerCfg(store.Path(), {{15, "printer.out"}});
    const CliRun run = RunCli({"report", "listing", "meat-groups", "--now", Now, "--print"});
    EXPECT_EQ(run.status, ExitStatus::Done) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(store.Exists("printer.out"));
}

TEST_F(CommandLineRunTest, StoreOptionRunsInThatFolderAndExportsBesideTheCaller) {
    const std::filesystem::path storePath = store.Path();
    // Made after the main store, so this one is the caller's folder during the run. The tables can
    // then be found only through --store.
    TempStore elsewhere(false);
    const CliRun run = RunCli({"--store", storePath.string(), "report", "listing", "meat-groups",
                               "--now", Now, "--export", "here.txt"});
    EXPECT_EQ(run.status, ExitStatus::Done) << run.err;
    // A relative export name belongs to the folder the caller stood in, even though the run itself
    // works inside the store. Both places are checked, so a file written to the wrong one is
    // noticed.
    EXPECT_EQ(elsewhere.Read("here.txt"), test::ExportedText(MeatGroupsListing()));
    EXPECT_FALSE(std::filesystem::exists(storePath / "here.txt"));
}

// An empty table is not an error: the status is Done, the note goes to the error output, and
// neither the standard output nor a report file is written.
TEST_F(CommandLineRunTest, EmptyTableSaysSoAndBuildsNothing) {
    fixtures::WriteSalesGroupList(store.Path(), 2, {});
    const CliRun run = RunCli({"report", "listing", "catering-groups"});
    EXPECT_EQ(run.status, ExitStatus::Done);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "oakleaf: the catering sales groups table is empty: no listing built\n");
    EXPECT_FALSE(store.Exists("REPORTS/Report.RP"));
}

TEST_F(CommandLineRunTest, ExportOverAStoreFileIsRefused) {
    for (const char* target : {"REPORTS/Report.RP", "DATA/MGroups.DAT", "BREAD/Breads.DAT"}) {
        // A target that is not in the store yet reads as "". For it the refusal alone is checked,
        // since there are no earlier contents to compare.
        const std::string before = store.Exists(target) ? store.Read(target) : "";
        const CliRun run = RunCli({"report", "listing", "meat-groups", "--export", target});
        // The refusal is a usage error and goes by what the name stands for in the store, so it
        // also covers the report file that the run itself would write.
        EXPECT_EQ(run.status, ExitStatus::Usage) << target;
        EXPECT_NE(run.err.find("is a store file: not exported"), std::string::npos) << run.err;
        if (!before.empty()) {
            EXPECT_EQ(store.Read(target), before) << target;
        }
    }
}

TEST_F(CommandLineRunTest, ExportIntoAMissingFolderIsAClearFailure) {
    const CliRun run = RunCli({"report", "listing", "meat-groups", "--export", "nowhere/x.txt"});
    // A folder that is missing for the export gives the same status as a store that cannot be
    // read, unlike a refused target, which is a usage error.
    EXPECT_EQ(run.status, ExitStatus::StoreUnreadable);
    EXPECT_NE(run.err.find("cannot create"), std::string::npos) << run.err;
}

TEST_F(CommandLineRunTest, DateOutsideTheListNamesTheNearestDays) {
    // The journals are of December 14, 17 and 21, 2026. The 16th lies between two of them and gets
    // both named; the 25th lies after the last and gets one. 991231 is the largest of the numbers
    // but means 1999, so the nearest day is the first in the list: days are compared by calendar,
    // not by their six digits.
    struct Case {
        std::string date;
        std::string message;
    } cases[] = {
        {"261216", "oakleaf: no journal for Dec 16, 2026 (261216) in the store's date list; the "
                   "nearest are Dec 14, 2026 (261214) and Dec 17, 2026 (261217)\n"},
        {"2026-12-25", "oakleaf: no journal for Dec 25, 2026 (261225) in the store's date list; "
                       "the nearest is Dec 21, 2026 (261221)\n"},
        {"991231", "oakleaf: no journal for Dec 31, 1999 (991231) in the store's date list; the "
                   "nearest is Dec 14, 2026 (261214)\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli({"report", "weekly", c.date});
        EXPECT_EQ(run.status, ExitStatus::Usage);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    // Removing the folder and making it again leaves a store with REPORTS but no journals, which
    // has a message of its own because no nearest day can be named.
    store.Remove("REPORTS");
    store.MakeDir("REPORTS");
    const CliRun none = RunCli({"report", "weekly", "261221"});
    EXPECT_EQ(none.status, ExitStatus::Usage);
    EXPECT_NE(none.err.find("REPORTS holds no journals"), std::string::npos) << none.err;
}

TEST_F(CommandLineRunTest, UnreadableStoreEndsWithTheFatalBlockOnTheErrorOutput) {
    // Each row damages a store in one way and names the text that the fatal block must then
    // contain.
    struct Case {
        const char* name;
        std::function<void(TempStore&)> spoil;
        std::string message;
    } cases[] = {
        {"no INV", [](TempStore& s) { s.Remove("INV"); }, ChildDirectoriesMessage()},
        {"version 5.9", [](TempStore& s) { fixtures::WriteGlobalDat(s.Path(), "5.9"); },
         "Wrong file version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case spoils a store of its own, so the damage of one cannot cause the message of
        // the next.
        TempStore spoilt;
        c.spoil(spoilt);
        const CliRun run = RunCli({"report", "listing", "meat-groups"});
        EXPECT_EQ(run.status, ExitStatus::StoreUnreadable);
        EXPECT_EQ(run.out, "");
        // No escape byte may appear: the block reaches the error output as plain text, without
        // terminal control sequences.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        // The block has to be the first thing written, starting with its heading and the program
        // line. The message is looked for separately, since its place differs by case.
        EXPECT_TRUE(run.err.starts_with("----------------- ERROR -----------------\nOccured in:" +
                                        ProgramName + " -- Version " + ProgramVersion + "\n"))
            << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// With no folder to enter, the run ends with a single message in the command's own style and not
// with the fatal block, but the status is the same as for a damaged store.
TEST_F(CommandLineRunTest, MissingStoreFolderIsAStoreThatCannotBeRead) {
    const CliRun run = RunCli({"--store", (store.Path() / "gone").string(), "check"});
    EXPECT_EQ(run.status, ExitStatus::StoreUnreadable);
    EXPECT_TRUE(run.err.starts_with("oakleaf: cannot use the store folder ")) << run.err;
}

TEST_F(CommandLineRunTest, UsageErrorsPrintTheUsageHelpAndVersionDoNot) {
    // The rest of the line is a valid command, so the unknown option alone causes the refusal. The
    // reason comes first, then a blank line and the usage text, all on the error output.
    const CliRun wrong = RunCli({"report", "weekly", "261221", "--bogus"});
    EXPECT_EQ(wrong.status, ExitStatus::Usage);
    EXPECT_EQ(wrong.err, "oakleaf: unknown option --bogus\n\n" + UsageText());
    // Help that was asked for is a result and goes to the standard output with status Done.
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.status, ExitStatus::Done);
    EXPECT_EQ(help.out, UsageText());
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, ExitStatus::Done);
    EXPECT_EQ(version.out, ProgramName + " " + ProgramVersion + "\n");
    // None of the three runs may have started a report on the way.
    EXPECT_FALSE(store.Exists("REPORTS/Report.RP"));
}

TEST_F(CommandLineRunTest, FilesLockedByAnotherProgramAreWaitedForAndSaidSo) {
    test::LockHolder holder("DATA\\MGroups.DAT", true);
    ASSERT_TRUE(holder.Holding());
    // The test clock records every sleep, so the number of waits can be counted exactly.
    test::ScopedTestClock clock;
    // Has to be set before the run, which sleeps inside RunCommandLine. The lock is given up
    // during the tenth sleep, so the next attempt gets the file and the count stops at 10.
    clock->onSleep = [&](int) {
        if (clock->sleeps.size() == 10) holder.Release();
    };
    std::ostringstream out, err;
    const int status = RunCommandLine({"report", "listing", "meat-groups"}, out, err);
    EXPECT_EQ(status, ExitStatus::Done);
    // The whole error output is compared: ten waits for the same file give the notice once, not
    // ten times.
    EXPECT_EQ(err.str(), "oakleaf: waiting for DATA\\MGroups.DAT, locked by another program\n");
    EXPECT_EQ(clock->sleeps.size(), 10u);
    EXPECT_NE(out.str().find("Meat Sales Groups Report"), std::string::npos);
}

} // namespace
} // namespace oak
