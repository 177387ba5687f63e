// The check of the store's files: a demo store checks clean, and one damaged file of
// each kind is named with its problem.

#include "shell/store_check.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/demo_store.h"
#include "fixtures/fixtures.h"
#include "platform/presenter.h"
#include "shell/command_line.h"
#include "support/temp_store.h"

namespace oak {
namespace {

namespace fs = std::filesystem;
using test::StoreFiles;
using test::TempStore;

// Gives each test a complete demo store and runs the check through the command line, so the exit
// status and the printed text are tested as a user meets them.
class StoreCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace std::chrono;
        // The fixed last day makes the store's file names the same in each run; lastDay is the
        // part that names that day's files.
        const auto summary = fixtures::WriteDemoStore(store.Path(), 2026y / December / 22d);
        lastDay = summary.lastDay;
    }
    void TearDown() override { ShutdownPresenter(); }

    struct Checked {
        int status = -1;
        std::string out;
        std::string err;
    };
    // No path is passed on: the check works on the program's current store, which is the TempStore
    // made last. The test of damaged files relies on this when it makes a second store beside the
    // fixture's.
    Checked RunCheck() {
        std::ostringstream out, err;
        Checked run;
        run.status = RunCommandLine({"check"}, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    TempStore store;
    std::string lastDay;
};

TEST_F(StoreCheckTest, DemoStoreChecksCleanAndNothingIsWritten) {
    // The names and contents are taken before the check and compared afterwards, so a file
    // created, changed or removed by it would show.
    const auto before = StoreFiles(store.Path());
    const Checked run = RunCheck();
    EXPECT_EQ(run.status, ExitStatus::Done);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(StoreFiles(store.Path()), before);
}

// Each case changes one file of an otherwise sound store. Several add a piece that is no whole
// record: one byte after 20 breads of 20 bytes gives 401. Others add a whole record with a value
// just outside its range, such as bread 21 where 1 to 20 are allowed.
TEST_F(StoreCheckTest, EachDamagedFileIsNamedWithItsProblem) {
    const std::string journal = "REPORTS/" + lastDay + ".JOU";
    struct Case {
        std::string file; // relative, '/' between components
        std::function<std::string(const std::string& bytes)> damage; // the new bytes
        std::string named; // the file as the check names it
        std::string problem;
    } cases[] = {
        {"BREAD/Breads.DAT", [](const std::string& b) { return b + "x"; }, "BREAD\\Breads.DAT",
         "401 bytes, not a whole number of 20-byte records (the last 1 bytes are not read)"},
        {"BREAD/RECIPE/03.RCP",
         [](const std::string&) {
             // The first record is valid, so the message has to count to record 2 and name PLU
             // 2500.
             return fixtures::PluQuantityBytes({{12, 50}, {2500, 100}});
         },
         "BREAD\\RECIPE\\03.RCP", "BREAD\\RECIPE\\03.RCP: record 2: PLU 2500 is outside 1 to 1999"},
        {journal, [](const std::string& b) { return b.substr(0, b.size() - 7); },
         "REPORTS\\" + lastDay + ".JOU", "not a whole number of 14-byte records"},
        {"DATA/MGroups.DAT",
         [](const std::string& b) { return b + fixtures::Int16ListBytes({150}); },
         "DATA\\MGroups.DAT", "group 150 is outside 0 to 100"},
        {"DATA/CaterPLU.DAT",
         [](const std::string&) {
             // One record more than the limit of 1000. Each holds a valid PLU, so the count is
             // what is wrong.
             return fixtures::PluQuantityBytes(std::vector<fixtures::PluQuantity>(1001, {5, 100}));
         },
         "DATA\\CaterPLU.DAT", "1001 records, more than the 1000 the program reads"},
        {"DATA/SubPLUs.DAT", [](const std::string& b) { return b + fixtures::Int16ListBytes({0}); },
         "DATA\\SubPLUs.DAT", "PLU 0 is outside 1 to 1999"},
        {"Product.DAT", [](const std::string& b) { return b + std::string(10, ' '); },
         "Product.DAT", "not a whole number of 66-byte records"},
        {"DATA/MandC.DAT",
         [](const std::string& b) { return b + fixtures::Int16ListBytes({9999}); },
         "DATA\\MandC.DAT", "item 9999 is not in INV\\InvItems.DAT"},
        {"INV/InvItems.DAT", [](const std::string& b) { return b + std::string(51, '\0'); },
         "INV\\InvItems.DAT", "not a whole number of 52-byte records"},
        {"BREAD/Start.~MP",
         [](const std::string& b) {
             return b + fixtures::BreadCountBytes({{21, 100}});
         },
         "BREAD\\Start.~MP", "bread 21 is outside 1 to 20"},
        {"BREAD/Baked.~MP", [](const std::string& b) { return b + "\x01"; }, "BREAD\\Baked.~MP",
         "not a whole number of 6-byte records"},
        {"DATA/Deposit.~MP",
         [](const std::string& b) {
             // Six digits, but 30 February: the date has to be checked against the calendar and
             // not just for its form.
             return b + fixtures::CashEntryBytes({{"260230", 100}});
         },
         "DATA\\Deposit.~MP", "dated 260230, a day that does not exist"},
        {"DATA/PayOut.~MP", [](const std::string& b) { return b + "26x2011234"; },
         "DATA\\PayOut.~MP", "date \"26x201\" is not six digits"},
        {"BREAD/" + lastDay + ".BRD",
         [](const std::string& b) { return b + "\x06" + std::string(6, '\0'); },
         "BREAD\\" + lastDay + ".BRD", "count kind 6 is outside 1 to 5"},
        {"REPORTS/" + lastDay + ".TIM", [](const std::string& b) { return b + "xyz"; },
         "REPORTS\\" + lastDay + ".TIM", "not a whole number of 8-byte records"},
    };
    // Each round builds a whole new store, so the damage of one case cannot show up in the output
    // of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempStore damaged;
        using namespace std::chrono;
        // The same last day as in SetUp, so that the names built from lastDay fit this store too.
        fixtures::WriteDemoStore(damaged.Path(), 2026y / December / 22d);
        // A file the demo store does not have counts as empty, and the damage then becomes its
        // whole contents.
        const std::string bytes = damaged.Exists(c.file) ? damaged.Read(c.file) : "";
        damaged.Write(c.file, c.damage(bytes));
        const Checked run = RunCheck();
        EXPECT_EQ(run.status, ExitStatus::StoreUnreadable);
        // Only the damaged file is named, with the problem on one of its lines.
        bool problemNamed = false;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            // Damage in one file must not draw messages about others that refer to it.
            EXPECT_TRUE(line.starts_with(c.named + ": ")) << line;
            // One file may give several lines; it is enough that one of them holds the expected
            // problem.
            problemNamed = problemNamed || line.find(c.problem) != std::string::npos;
        }
        EXPECT_TRUE(problemNamed) << run.out;
    }
}

// November has 30 days, so 261131 looks like a day name but is none. The two cash records appended
// below are reported together in one line with their count, and the missing posted counts follow
// as a note.
TEST_F(StoreCheckTest, JournalsOfDaysThatDoNotExistAndTheirCashAreProblems) {
    fixtures::Journal journal;
    journal.WholeTicket({{12, 500, 1}});
    fixtures::WriteJournal(store.Path(), "261131", journal);
    store.Write("REPORTS/261131.JOU", store.Read("REPORTS/261131.JOU") +
                                          fixtures::JournalRowBytes({5003, 1000, 0, 3, 0}) +
                                          fixtures::JournalRowBytes({5003, -250, 0, 2, 0}));
    const std::vector<StoreFinding> findings = CheckStore();
    std::vector<std::string> texts;
    // Each finding becomes one string, so that file, text, kind and order are compared in one go.
    for (const StoreFinding& f : findings)
        texts.push_back(f.File + ": " + f.Text + (f.Note ? " (note)" : ""));
    EXPECT_EQ(texts, std::vector<std::string>(
                         {"REPORTS\\261131.JOU: its date name is not a real day",
                          "REPORTS\\261131.JOU: 2 cash records posted to a day that does not exist",
                          "REPORTS\\261131.JOU: no posted counts for this journal day "
                          "(BREAD\\261131.BRD) (note)"}));
}

// Takes away one day's posted counts and leaves a posting half done. Both are printed, yet the
// status stays Done: a note alone does not make the check fail. The exact comparison also fixes
// the order of the lines.
TEST_F(StoreCheckTest, NotesDoNotMakeTheStoreFaulty) {
    store.Remove("BREAD/" + lastDay + ".BRD");
    store.Write("BREAD/CntPost.JNL", "part of a posting");
    const Checked run = RunCheck();
    EXPECT_EQ(run.status, ExitStatus::Done);
    EXPECT_EQ(run.out,
              "BREAD\\CntPost.JNL: note: a count posting was cut short; the screen program "
              "finishes it when it next starts\n"
              "REPORTS\\" +
                  lastDay + ".JOU: note: no posted counts for this journal day (BREAD\\" + lastDay +
                  ".BRD)\n");
}

// 25 bad records give ten lines of their own and one closing line for the other 25 - 10 = 15,
// which makes the 11 lines expected here.
TEST_F(StoreCheckTest, ABadlyDamagedFileIsNamedWithoutALineForEveryRecord) {
    store.Write("DATA/HeftyPLU.DAT",
                fixtures::PluQuantityBytes(std::vector<fixtures::PluQuantity>(25, {3000, 1})));
    const Checked run = RunCheck();
    EXPECT_EQ(run.status, ExitStatus::StoreUnreadable);
    std::istringstream lines(run.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_EQ(all.size(), 11u) << run.out;
    EXPECT_EQ(all.front(), "DATA\\HeftyPLU.DAT: record 1: PLU 3000 is outside 1 to 1999");
    EXPECT_EQ(all.back(), "DATA\\HeftyPLU.DAT: 15 more records with problems");
}

} // namespace
} // namespace oak
