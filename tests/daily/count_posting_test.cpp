#include "daily/count_posting.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "daily/bread_counts.h"
#include "fixtures/fixtures.h"
#include "platform/dos_files.h"
#include "pos/bread_day.h"
#include "runtime/directory_names.h"
#include "runtime/errors.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "support/test_resources.h"
#include "tables/bread_types.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace oak {
namespace {

namespace fs = std::filesystem;
using fixtures::CountWork;
using fixtures::PostedBread;

// The files of the bread directory, name -> bytes.
using Files = std::map<std::string, std::string>;

class CountPostingTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock->now = {2026, 12, 22, 18, 0, 0, 0}; // today is 261222
    }

    Files BreadFiles() const {
        Files files;
        for (const auto& entry : fs::directory_iterator(store.Path() / "BREAD"))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] =
                    store.Read("BREAD/" + entry.path().filename().string());
        return files;
    }

    // Breads 1 and 4 in use, 3 retired; a day of counts in all five work files
    // (with records of the retired bread and of no bread at all).
    void WriteDay() {
        fixtures::WriteBreadTypes(store.Path(), {{1, "White"}, {4, "Honey Oat"}});
        fixtures::WriteCountWork(store.Path(), CountWork::Start, {{1, 1200}, {3, 500}, {4, 800}});
        fixtures::WriteCountWork(store.Path(), CountWork::Baked,
                                 {{1, 1000}, {4, 550}, {1, 200}, {3, 900}, {0, 100}, {21, 100}});
        fixtures::WriteCountWork(store.Path(), CountWork::ThrowOut, {{1, 150}});
        fixtures::WriteCountWork(store.Path(), CountWork::Free, {{4, 25}, {4, 25}});
        fixtures::WriteCountWork(store.Path(), CountWork::End, {{1, 1050}, {4, 1275}, {3, 50}});
        fixtures::WritePostedCounts(store.Path(), "261221", {});
    }
    // The day of WriteDay as posted: breads 1 and 4 only.
    static std::string PostedDay() {
        return fixtures::PostedCountBytes(fixtures::PostedRecords({
            {1, 1200, 1200, 150, 0, 1050},
            {4, 800, 550, 0, 50, 1275},
        }));
    }
    // The bread directory after posting WriteDay for date6.
    Files AfterPosting(const Files& before, const std::string& date6) const {
        Files after;
        for (const auto& [name, bytes] : before)
            if (name.size() < 4 || name.substr(name.size() - 4) != ".~MP") after[name] = bytes;
        after[date6 + ".BRD"] = PostedDay();
        after["Start.~MP"] = fixtures::BreadCountBytes({{1, 1050}, {4, 1275}});
        return after;
    }
    // What PostCounts reads before its dialog.
    static void ReadDay() {
        ClearBreadDay();
        LoadBreadTypes();
        ReadCountWork(CountKind::Starting);
        ReadCountWork(CountKind::Ending);
        ReadEntryWork(EntryKind::Baked);
        ReadEntryWork(EntryKind::ThrownOut);
        ReadEntryWork(EntryKind::Free);
    }

    test::TempStore store;
    test::ScopedTestClock clock;
};

TEST_F(CountPostingTest, WorkFilesAreReadIntoTheDayFigures) {
    WriteDay();
    fixtures::WriteCountWork(store.Path(), CountWork::Baked, {{2, 1000}, {2, 550}, {2, 200}});
    fixtures::WriteCountWork(store.Path(), CountWork::Start, {{2, 100}, {2, 300}, {20, 5}});
    ReadDay();
    EXPECT_EQ(BreadDay()[2].Baked, 1750);
    EXPECT_EQ(BreadDay()[2].Start, 300); // the last record of a bread counts
    EXPECT_EQ(BreadDay()[20].Start, 5);  // read whatever the bread types say
    EXPECT_EQ(BreadDay()[1].ThrownOut, 150);
    EXPECT_EQ(BreadDay()[4].Free, 50);
    EXPECT_EQ(BreadDay()[3].Ending, 50);
    EXPECT_EQ(BreadDay()[0].Baked, 0); // bread numbers outside 1 to 20 are ignored

    ComputeActualUsage();
    EXPECT_EQ(BreadDay()[1].ActualUsage, 0 + 0 - 150 - 0 - 1050);
    EXPECT_EQ(BreadDay()[2].ActualUsage, 300 + 1750);
    EXPECT_EQ(BreadDay()[4].ActualUsage, 0 + 0 - 0 - 50 - 1275);
}

TEST_F(CountPostingTest, MissingWorkFilesLeaveTheFiguresAsTheyAre) {
    BreadDay()[5].Start = 123;
    BreadDay()[5].Baked = 45;
    ReadCountWork(CountKind::Starting);
    ReadEntryWork(EntryKind::Baked);
    EXPECT_EQ(BreadDay()[5].Start, 123);
    EXPECT_EQ(BreadDay()[5].Baked, 45);
}

TEST_F(CountPostingTest, SumsBeyondTheInt32RangeAreAnOverflowNotAWrongFigure) {
    fixtures::WriteCountWork(store.Path(), CountWork::Baked,
                             {{1, 2'000'000'000}, {1, 2'000'000'000}});
    try {
        ReadEntryWork(EntryKind::Baked);
        ADD_FAILURE() << "no overflow";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number, 6);
    }
    ClearBreadDay();
    BreadDay()[1].Start = -2'000'000'000;
    BreadDay()[1].Ending = 2'000'000'000;
    EXPECT_THROW(ComputeActualUsage(), RunTimeError);
}

TEST_F(CountPostingTest, PostingOutcomesByDate) {
    struct Case {
        std::string label;
        std::string date6;
        PostingOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"today", "261222", PostingOutcome::Posted},
        {"the day before, posted already", "261221", PostingOutcome::AlreadyPosted},
        {"one day after today", "261223", PostingOutcome::InTheFuture},
        {"next year", "270101", PostingOutcome::InTheFuture},
        {"the last year of the 1900s", "991231", PostingOutcome::Posted},
        {"the first year of the 1980s", "800101", PostingOutcome::Posted},
        {"the last year two digits can name", "790101", PostingOutcome::InTheFuture},
        {"a leap day", "240229", PostingOutcome::Posted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove("BREAD");
        store.MakeDir("BREAD/RECIPE");
        WriteDay();
        const Files before = BreadFiles();
        ReadDay();
        EXPECT_EQ(PostCountsFor(c.date6), c.outcome);
        if (c.outcome == PostingOutcome::Posted) {
            EXPECT_EQ(BreadFiles(), AfterPosting(before, c.date6));
            EXPECT_EQ(store.Read("BREAD/" + c.date6 + ".BRD").size(), 70u);
        } else {
            EXPECT_EQ(BreadFiles(), before); // nothing changed
        }
    }
}

TEST_F(CountPostingTest, PostingWithNoCountsPostsZerosForEveryBreadInUse) {
    fixtures::WriteBreadTypes(store.Path(), {{2, "Wheat"}, {20, "Rye"}});
    ReadDay();
    EXPECT_EQ(PostCountsFor("261222"), PostingOutcome::Posted);
    EXPECT_EQ(store.Read("BREAD/261222.BRD"),
              fixtures::PostedCountBytes(fixtures::PostedRecords({{2}, {20}})));
    EXPECT_EQ(store.Read("BREAD/Start.~MP"), fixtures::BreadCountBytes({{2, 0}, {20, 0}}));
}

// ---- Posting stopped part-way -----------------------------------------------------

// Makes call number failAt of the posting's file steps fail as a full disk
// would; a torn write leaves the first half of its bytes, a torn delete
// takes only the first matching file.
void FailStep(int failAt, bool torn) {
    const PostingFileSteps real = StorePostingFileSteps();
    auto calls = std::make_shared<int>(0);
    PostingFileSteps& files = CountPosting().Files;
    files.Write = [=](const std::string& name, std::string_view bytes) {
        if ((*calls)++ != failAt) return real.Write(name, bytes);
        if (torn) real.Write(name, bytes.substr(0, bytes.size() / 2));
        throw dos::DosIoError(dos::Err::DiskFull, "write: disk full");
    };
    files.Delete = [=](const std::string& pattern) {
        if ((*calls)++ != failAt) return real.Delete(pattern);
        const std::vector<std::string> found = FindFileNames(pattern);
        if (torn && !found.empty()) real.Delete(BreadDir + found.front());
        throw dos::DosIoError(dos::Err::DeviceIO, "delete: I/O error");
    };
}

// The journal, the posted file, the deletion of the work files, Start.~MP,
// the removal of the journal.
constexpr int PostingSteps = 5;

TEST_F(CountPostingTest, APostingStoppedAtAnyStepIsUndoneOrFinishedAtTheNextStart) {
    for (int step = 0; step <= PostingSteps; ++step) {
        for (bool torn : {false, true}) {
            SCOPED_TRACE("step " + std::to_string(step) + (torn ? " torn" : ""));
            store.Remove("BREAD");
            store.MakeDir("BREAD/RECIPE");
            WriteDay();
            const Files before = BreadFiles();
            ReadDay();
            FailStep(step, torn);
            if (step < PostingSteps)
                EXPECT_THROW(PostCountsFor("261222"), dos::DosIoError);
            else
                EXPECT_EQ(PostCountsFor("261222"), PostingOutcome::Posted);

            // The next start of the program.
            DataFiles().Reset();
            CountPosting().Reset();
            // A torn removal of the journal has removed it: the posting is whole.
            const bool journalLeft = step >= 1 && step < PostingSteps && !(step == 4 && torn);
            EXPECT_EQ(FinishInterruptedPosting(), journalLeft);
            EXPECT_EQ(BreadFiles(), step == 0 ? before : AfterPosting(before, "261222"));
            EXPECT_FALSE(FinishInterruptedPosting()); // nothing is left to settle
        }
    }
}

TEST_F(CountPostingTest, FinishingStoppedPartWayIsFinishedByTheStartAfter) {
    for (int step = 0; step < PostingSteps - 1; ++step) {
        SCOPED_TRACE(step);
        store.Remove("BREAD");
        store.MakeDir("BREAD/RECIPE");
        WriteDay();
        const Files before = BreadFiles();
        ReadDay();
        FailStep(1, true); // the posted file is torn; the journal is whole
        EXPECT_THROW(PostCountsFor("261222"), dos::DosIoError);
        DataFiles().Reset();
        FailStep(step, true);
        EXPECT_THROW(FinishInterruptedPosting(), dos::DosIoError);
        DataFiles().Reset();
        CountPosting().Reset();
        // Only a torn removal of the journal (the last step) leaves nothing to do.
        EXPECT_EQ(FinishInterruptedPosting(), step < PostingSteps - 2);
        EXPECT_EQ(BreadFiles(), AfterPosting(before, "261222"));
    }
}

TEST_F(CountPostingTest, AJournalThatIsNotWholeIsDroppedAndTheDayStaysUnposted) {
    WriteDay();
    const Files before = BreadFiles();
    ReadDay();
    FailStep(1, false); // stops right after the journal
    EXPECT_THROW(PostCountsFor("261222"), dos::DosIoError);
    DataFiles().Reset();
    CountPosting().Reset();
    const std::string journal = store.Read("BREAD/" + PostingJournalFile);
    ASSERT_GT(journal.size(), 70u);

    std::vector<std::pair<std::string, std::string>> damaged;
    for (std::size_t length = 0; length < journal.size(); ++length)
        damaged.push_back({"cut to " + std::to_string(length), journal.substr(0, length)});
    for (std::size_t at : {std::size_t{3}, std::size_t{10}, std::size_t{30}, journal.size() - 1}) {
        std::string flipped = journal;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        damaged.push_back({"byte " + std::to_string(at) + " changed", flipped});
    }
    damaged.push_back({"longer", journal + "x"});
    for (const auto& [label, bytes] : damaged) {
        SCOPED_TRACE(label);
        store.Write("BREAD/" + PostingJournalFile, bytes);
        EXPECT_FALSE(FinishInterruptedPosting());
        EXPECT_EQ(BreadFiles(), before);
    }

    store.Write("BREAD/" + PostingJournalFile, journal);
    EXPECT_TRUE(FinishInterruptedPosting());
    EXPECT_EQ(BreadFiles(), AfterPosting(before, "261222"));
}

// ---- Postings on several workstations ---------------------------------------------

const std::string JournalName = BreadDir + PostingJournalFile;

// Another workstation is still carrying out the journal it wrote: the start of
// this one leaves it alone, at once, and settles it only once that one is gone.
TEST_F(CountPostingTest, AJournalWhosePostingRunsElsewhereIsLeftToIt) {
    WriteDay();
    const Files before = BreadFiles();
    ReadDay();
    FailStep(1, false); // the journal is whole, the posted file not written
    EXPECT_THROW(PostCountsFor("261222"), dos::DosIoError);
    DataFiles().Reset();
    CountPosting().Reset();
    const Files stopped = BreadFiles();
    ASSERT_TRUE(stopped.count(PostingJournalFile));
    {
        test::LockHolder posting(JournalName, true);
        ASSERT_TRUE(posting.Holding());
        EXPECT_FALSE(FinishInterruptedPosting());
        EXPECT_TRUE(clock->sleeps.empty()); // no wait for the lock
        EXPECT_EQ(BreadFiles(), stopped);
        EXPECT_EQ(OpenFileList(), "");
    }
    EXPECT_TRUE(FinishInterruptedPosting());
    EXPECT_EQ(BreadFiles(), AfterPosting(before, "261222"));
}

// A posting that finds another one running waits for it, and then posts the
// work files as that one left them, not as its dialog first read them.
TEST_F(CountPostingTest, APostingWaitsForOneRunningElsewhereAndPostsTheFilesItLeft) {
    WriteDay();
    ReadDay();
    store.Write("BREAD/" + PostingJournalFile, "");
    auto posting = std::make_shared<test::LockHolder>(JournalName, true);
    ASSERT_TRUE(posting->Holding());
    clock->onSleep = [&](int) {
        if (!posting) return;
        // The other posting ends: the work files hold the next day's start only.
        for (const char* work : {"End.~MP", "Baked.~MP", "T-Out.~MP", "Free.~MP"})
            store.Remove(std::string("BREAD/") + work);
        fixtures::WriteCountWork(store.Path(), CountWork::Start, {{1, 1050}, {4, 1275}});
        store.Remove("BREAD/" + PostingJournalFile);
        posting.reset();
    };
    EXPECT_EQ(PostCountsFor("261222"), PostingOutcome::Posted);
    EXPECT_FALSE(clock->sleeps.empty());
    EXPECT_EQ(store.Read("BREAD/261222.BRD"),
              fixtures::PostedCountBytes(fixtures::PostedRecords({{1, 1050}, {4, 1275}})));
    EXPECT_EQ(store.Read("BREAD/Start.~MP"), fixtures::BreadCountBytes({{1, 0}, {4, 0}}));
    EXPECT_FALSE(store.Exists("BREAD/" + PostingJournalFile));
}

// Every way out of a posting lets the lock go and leaves no journal behind.
TEST_F(CountPostingTest, TheLockIsLetGoAndItsNameRemovedWhateverThePostingsOutcome) {
    for (const std::string date6 : {"261222", "261221", "261223"}) {
        SCOPED_TRACE(date6);
        WriteDay();
        ReadDay();
        PostCountsFor(date6);
        EXPECT_FALSE(store.Exists("BREAD/" + PostingJournalFile));
        EXPECT_EQ(OpenFileList(), ""); // the journal's name is not held open
    }
}

// ---- The posting dialog ----------------------------------------------------------

class PostCountsDialogTest : public CountPostingTest {
protected:
    void SetUp() override {
        CountPostingTest::SetUp();
        ASSERT_TRUE(test::OpenProgramResources());
    }
    // Types month, day and year into the dialog's emptied fields (each left with Tab).
    void TypeDate(const std::string& month, const std::string& day, const std::string& year) {
        for (const std::string* part : {&month, &day, &year}) {
            screen.Press(Key::CtrlHome);
            screen.Keys(*part);
            screen.Press(Key::Tab);
        }
    }
    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
};

TEST_F(PostCountsDialogTest, StartsWithTodayAndPostsIt) {
    WriteDay();
    const Files before = BreadFiles();
    screen.Press(Key::AltP, Key::Space); // post, then close the notice
    PostCounts();
    EXPECT_EQ(screen.KeysLeft(), 0u);
    EXPECT_TRUE(screen.Showed("Month: [12]  Day: [22]  Year: [26]"));
    EXPECT_TRUE(screen.Showed("Posting procedure complete."));
    EXPECT_EQ(BreadFiles(), AfterPosting(before, "261222"));
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(PostCountsDialogTest, LeftFieldsAreKeptWithinTheCalendar) {
    struct Case {
        std::string month, day, year;
        std::string shown; // the fields once the year is left
        std::string file;  // what posting writes
    };
    const std::vector<Case> cases = {
        {"13", "45", "25", "Month: [12]  Day: [31]  Year: [25]", "251231.BRD"},
        {"0", "5", "02", "Month: [01]  Day: [05]  Year: [02]", "020105.BRD"},
        {"2", "31", "25", "Month: [02]  Day: [28]  Year: [25]", "250228.BRD"},
        {"2", "30", "24", "Month: [02]  Day: [29]  Year: [24]", "240229.BRD"},
        {"4", "0", "99", "Month: [04]  Day: [01]  Year: [99]", "990401.BRD"},
        {"11", "31", "26", "Month: [11]  Day: [30]  Year: [26]", "261130.BRD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        store.Remove("BREAD");
        store.MakeDir("BREAD/RECIPE");
        WriteDay();
        TypeDate(c.month, c.day, c.year);
        screen.Press(Key::AltP, Key::Space);
        PostCounts();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_TRUE(screen.Showed(c.shown));
        EXPECT_EQ(store.Read("BREAD/" + c.file), PostedDay());
        EXPECT_FALSE(store.Exists("BREAD/End.~MP"));
    }
}

TEST_F(PostCountsDialogTest, RefusedPostingsWarnCloseTheDialogAndChangeNothing) {
    struct Case {
        std::string label;
        std::string month, day, year;
        std::vector<std::string> warning;
    };
    const std::vector<Case> cases = {
        {"already posted", "12", "21", "26", {"Counts already posted for this date!"}},
        {"tomorrow", "12", "23", "26", {"Can not post counts to a date", "in the future!"}},
        {"2079", "01", "01", "79", {"Can not post counts to a date", "in the future!"}},
    };
    WriteDay();
    const Files before = BreadFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TypeDate(c.month, c.day, c.year);
        screen.Press(Key::AltP, Key::Space);
        PostCounts();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        for (const std::string& line : c.warning)
            EXPECT_TRUE(screen.Showed(line)) << line;
        EXPECT_FALSE(screen.Showed("Posting procedure complete."));
        EXPECT_EQ(BreadFiles(), before);
        EXPECT_EQ(WindowCount(), 0);
    }
}

TEST_F(PostCountsDialogTest, CancelPostsNothing) {
    WriteDay();
    const Files before = BreadFiles();
    for (int key : {Key::AltC, Key::Esc}) {
        screen.Press(key);
        PostCounts();
        EXPECT_EQ(screen.KeysLeft(), 0u);
        EXPECT_EQ(BreadFiles(), before);
    }
}

TEST_F(PostCountsDialogTest, AnOpenScreenKeepsItsUnsavedBreadNames) {
    WriteDay();
    LoadBreadTypes();
    BreadTypes().Line(2) = BreadTypeLine("Not saved yet", 2);
    BreadTypes().Changed = true;
    screen.Press(Key::AltP, Key::Space);
    PostCounts();
    EXPECT_EQ(store.Read("BREAD/261222.BRD"), PostedDay()); // bread 2 is not posted
    EXPECT_EQ(BreadTypes().Line(2), BreadTypeLine("Not saved yet", 2));
    EXPECT_TRUE(BreadTypes().Changed);
}

} // namespace
} // namespace oak
