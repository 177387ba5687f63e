#include "daily/cash_posting.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "daily/cash_entries.h"
#include "fixtures/fixtures.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "pos/sales_journals.h"
#include "storage/data_files.h"
#include "support/headless_screen.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

const char* const WorkFiles[] = {"", "DATA/Deposit.~MP", "DATA/PayOut.~MP", "DATA/CashAdj.~MP",
                                 "DATA/CCSettle.~MP"};
const int Attrs[] = {0, fixtures::CashDeposit, fixtures::CashPayOut, fixtures::CashAdjustment,
                     fixtures::CashCardSettlement};

std::string CashRecord(int kind, std::int32_t cents) {
    return fixtures::JournalRowBytes({fixtures::JournalPostedCash, cents, 0, Attrs[kind], 0});
}

std::string JournalFile(const std::string& date) {
    return "REPORTS/" + date + ".JOU";
}

// Runs body in a child process (as another program or workstation would) and returns its
// wait status. The child ends with status 0 when body returns, 3 when it throws.
int InChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

bool Killed(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool EndedWell(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class CashPostingTest : public ::testing::Test {
protected:
    void WriteWork(int kind, const std::vector<fixtures::CashEntry>& entries) {
        fixtures::WriteCashWork(store.Path(), kind, entries);
    }
    std::string Pos(const std::string& date, int tickets) {
        fixtures::Journal journal;
        for (int t = 0; t < tickets; ++t)
            journal.WholeTicket({{100 + t, 350, 2}}, 28);
        return fixtures::WriteJournal(store.Path(), date, journal);
    }

    test::HeadlessScreen screen{test::KeyWaitScreens::Every};
    test::TempStore store;
    test::ScopedTestClock clock;
};

TEST_F(CashPostingTest, EachEntryBecomesOneRecordInTheJournalOfItsDate) {
    const std::string till = Pos("020105", 2);
    WriteWork(1, {{"020105", 123450}, {"020106", 5000}, {"020105", 99}});
    LoadCashEntries(CashKind::Deposits);
    FormatCashLines();
    screen.Press(Key::Enter); // the notice
    PostCashEntries(CashKind::Deposits);

    EXPECT_EQ(store.Read(JournalFile("020105")), till + CashRecord(1, 123450) + CashRecord(1, 99));
    EXPECT_EQ(store.Read(JournalFile("020106")), CashRecord(1, 5000));
    // Posting empties the work file itself, not only the list.
    EXPECT_TRUE(store.Exists(WorkFiles[1]));
    EXPECT_EQ(store.Read(WorkFiles[1]), "");
    EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
    EXPECT_EQ(CashData().Count(), 0);
    EXPECT_EQ(CashData().Lines.Count, 0);
    EXPECT_TRUE(CashData().Lines.Changed);
    const auto& waits = screen.Presenter().ScreensAtKeyWaits();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NE(waits[0].find("Posting procedure complete."), std::string::npos);
    EXPECT_EQ(OpenFileList(), "");
}

TEST_F(CashPostingTest, EveryKindPostsItsAttrWithTheSignAndLeavesTheOthersAlone) {
    for (int kind = CashKind::First; kind <= CashKind::Last; ++kind) {
        SCOPED_TRACE(kind);
        for (int other = 1; other <= 4; ++other)
            WriteWork(other, {{"020107", 1000 * other}});
        // A negative amount keeps its sign.
        WriteWork(kind, {{"020107", 1000 * kind}, {"020107", -1234}});
        store.Remove(JournalFile("020107"));
        LoadCashEntries(kind);
        screen.Press(Key::Enter);
        PostCashEntries(kind);
        EXPECT_EQ(store.Read(JournalFile("020107")),
                  CashRecord(kind, 1000 * kind) + CashRecord(kind, -1234));
        for (int other = 1; other <= 4; ++other)
            EXPECT_EQ(store.Read(WorkFiles[other]),
                      other == kind ? "" : fixtures::CashEntryBytes({{"020107", 1000 * other}}));
    }
}

// The screen's list was read before another workstation posted it and saved a new
// entry: the posting takes the work file as it is then.
TEST_F(CashPostingTest, PostingTakesTheWorkFileAsItIsNotAsTheScreenReadIt) {
    WriteWork(1, {{"020105", 100}, {"020106", 200}});
    LoadCashEntries(CashKind::Deposits);
    FormatCashLines();
    AppendCashEntries(CashKind::Deposits, CashData().Entries);
    WriteWork(1, {{"020106", 300}});
    screen.Press(Key::Enter);
    PostCashEntries(CashKind::Deposits);

    EXPECT_EQ(store.Read(JournalFile("020105")), CashRecord(1, 100));
    EXPECT_EQ(store.Read(JournalFile("020106")), CashRecord(1, 200) + CashRecord(1, 300));
    EXPECT_EQ(store.Read(WorkFiles[1]), "");
    EXPECT_EQ(CashData().Count(), 0);
    EXPECT_EQ(CashData().Lines.Count, 0);
}

TEST_F(CashPostingTest, AnEmptyListPostsNothingAndSaysNothing) {
    LoadCashEntries(CashKind::PayOuts);
    PostCashEntries(CashKind::PayOuts);
    AppendCashEntries(CashKind::PayOuts, {});
    EXPECT_TRUE(screen.Presenter().ScreensAtKeyWaits().empty());
    EXPECT_TRUE(FindFileNames("REPORTS\\*.*").empty());
    EXPECT_FALSE(store.Exists(WorkFiles[2]));
    EXPECT_FALSE(CashData().Lines.Changed);
}

TEST_F(CashPostingTest, EntriesWithoutAValidDateStayInTheListAndTheWorkFile) {
    // A damaged work file: a day its month lacks, and a date that is no date (it must not
    // name a file outside REPORTS).
    const std::vector<fixtures::CashEntry> kept = {{"020231", 700}, {"..\\x\\", 800}};
    WriteWork(3, {kept[0], {"020301", 500}, kept[1]});
    LoadCashEntries(CashKind::CashAdjustments);
    FormatCashLines();
    screen.Press(Key::Enter);
    PostCashEntries(CashKind::CashAdjustments);

    EXPECT_EQ(FindFileNames("REPORTS\\*.*"), std::vector<std::string>{"020301.JOU"});
    EXPECT_EQ(store.Read(JournalFile("020301")), CashRecord(3, 500));
    EXPECT_EQ(store.Read(WorkFiles[3]), fixtures::CashEntryBytes(kept));
    ASSERT_EQ(CashData().Count(), 2);
    EXPECT_EQ(CashData().Lines.Count, 2);
    EXPECT_EQ(CashData().Lines.Line(1).substr(0, 12), "Invalid Date");
    EXPECT_FALSE(store.Exists("x"));
    const auto& waits = screen.Presenter().ScreensAtKeyWaits();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NE(waits[0].find("2 entries without a valid date stayed in the list."),
              std::string::npos);
}

// The interrupted posting. Deposits of three dates, the first with two entries; every
// journal but the last already holds the till's records.
class InterruptedPostingTest : public CashPostingTest {
protected:
    void SetUp() override {
        till["020105"] = Pos("020105", 1);
        till["020106"] = Pos("020106", 3);
        till["020107"] = "";
        WriteWork(1, entries);
    }

    // Posts the work file in a child that is killed right after step number stopAt.
    int PostKilledAfterStep(int stopAt, const std::function<void()>& post) {
        return InChild([&] {
            int steps = 0;
            CashPosting().AfterStep = [&](CashPostingStep, int) {
                if (++steps == stopAt) ::raise(SIGKILL);
            };
            post();
        });
    }

    static void PostWorkFile() {
        LoadCashEntries(CashKind::Deposits);
        AppendCashEntries(CashKind::Deposits, CashData().Entries);
    }

    // Every entry in its journal exactly once (after the till's records), and the work
    // file and the marker empty and gone.
    void ExpectPostedOnce() {
        EXPECT_EQ(store.Read(JournalFile("020105")),
                  till["020105"] + CashRecord(1, 1000) + CashRecord(1, 3000));
        EXPECT_EQ(store.Read(JournalFile("020106")), till["020106"] + CashRecord(1, -2000));
        EXPECT_EQ(store.Read(JournalFile("020107")), CashRecord(1, 4000));
        EXPECT_EQ(store.Read(WorkFiles[1]), "");
        EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
        EXPECT_EQ(OpenFileList(), "");
    }

    void ResetStore() {
        for (const auto& [date, bytes] : till) {
            store.Remove(JournalFile(date));
            if (!bytes.empty()) store.Write(JournalFile(date), bytes);
        }
        store.Remove("DATA/Deposit.~PS");
        WriteWork(1, entries);
    }

    const std::vector<fixtures::CashEntry> entries = {
        {"020105", 1000}, {"020106", -2000}, {"020105", 3000}, {"020107", 4000}};
    // Marker written, work file emptied, then offset and append for three journals.
    static constexpr int Steps = 8;
    std::map<std::string, std::string> till;
};

TEST_F(InterruptedPostingTest, KilledAfterTheFirstAppendTheNextStartFinishesIt) {
    ASSERT_TRUE(Killed(PostKilledAfterStep(4, PostWorkFile)));
    // As the program was left: the first journal done, the others not, the entries only
    // in the marker.
    EXPECT_EQ(store.Read(JournalFile("020105")),
              till["020105"] + CashRecord(1, 1000) + CashRecord(1, 3000));
    EXPECT_EQ(store.Read(JournalFile("020106")), till["020106"]);
    EXPECT_FALSE(store.Exists(JournalFile("020107")));
    EXPECT_EQ(store.Read(WorkFiles[1]), "");
    EXPECT_TRUE(store.Exists("DATA/Deposit.~PS"));

    FinishInterruptedCashPostings();
    ExpectPostedOnce();
    // A second start finds nothing left to do.
    EXPECT_FALSE(FinishInterruptedCashPosting(CashKind::Deposits));
    ExpectPostedOnce();
}

TEST_F(InterruptedPostingTest, KilledAfterAnyStepAndAgainWhileFinishingEachEntryLandsOnce) {
    for (int stopAt = 1; stopAt <= Steps; ++stopAt) {
        for (int finishStopAt = 0; finishStopAt <= 2; ++finishStopAt) {
            SCOPED_TRACE("posting killed after step " + std::to_string(stopAt) +
                         ", finishing after step " + std::to_string(finishStopAt));
            ResetStore();
            ASSERT_TRUE(Killed(PostKilledAfterStep(stopAt, PostWorkFile)));
            if (finishStopAt > 0) {
                const int status = PostKilledAfterStep(
                    finishStopAt, [] { FinishInterruptedCashPosting(CashKind::Deposits); });
                ASSERT_TRUE(Killed(status) || EndedWell(status));
            }
            FinishInterruptedCashPostings();
            ExpectPostedOnce();
        }
    }
}

TEST_F(InterruptedPostingTest, AJournalWrittenByTheTillAfterTheKillIsAppendedBehindIt) {
    // Killed with the offset of the first journal committed but nothing written there;
    // then the till appends to that journal before the next start.
    ASSERT_TRUE(Killed(PostKilledAfterStep(3, PostWorkFile)));
    const std::string sale = fixtures::Journal().WholeTicket({{7, 650, 1}}).Bytes();
    ASSERT_EQ(AppendJournalRecords("020105.JOU", sale), 42);
    till["020105"] += sale;
    EXPECT_TRUE(FinishInterruptedCashPosting(CashKind::Deposits));
    ExpectPostedOnce();
}

TEST_F(InterruptedPostingTest, AnAppendTornByAPowerCutIsCompletedNotRepeated) {
    // The offset of the first journal committed, then only part of its two records reached
    // the disk: a whole record, a record and a fragment, a fragment.
    const std::string records = CashRecord(1, 1000) + CashRecord(1, 3000);
    for (std::size_t landed : {std::size_t{14}, std::size_t{20}, std::size_t{5}}) {
        SCOPED_TRACE(std::to_string(landed) + " bytes landed");
        ResetStore();
        ASSERT_TRUE(Killed(PostKilledAfterStep(3, PostWorkFile)));
        store.Write(JournalFile("020105"), till["020105"] + records.substr(0, landed));
        EXPECT_TRUE(FinishInterruptedCashPosting(CashKind::Deposits));
        ExpectPostedOnce();
    }
}

TEST_F(InterruptedPostingTest, AMarkerCutShortIsDroppedAndTheWorkFileKept) {
    ASSERT_TRUE(Killed(PostKilledAfterStep(1, PostWorkFile)));
    const std::string marker = store.Read("DATA/Deposit.~PS");
    ASSERT_GT(marker.size(), 20u);
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{20}, marker.size() - 1}) {
        SCOPED_TRACE(cut);
        store.Write("DATA/Deposit.~PS", marker.substr(0, cut));
        EXPECT_FALSE(FinishInterruptedCashPosting(CashKind::Deposits));
        EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
        EXPECT_EQ(store.Read(WorkFiles[1]), fixtures::CashEntryBytes(entries));
        EXPECT_EQ(store.Read(JournalFile("020105")), till["020105"]);
        EXPECT_FALSE(store.Exists(JournalFile("020107")));
    }
}

TEST_F(InterruptedPostingTest, APostingFinishesAMarkerLeftBehindBeforeItsOwn) {
    ASSERT_TRUE(Killed(PostKilledAfterStep(6, PostWorkFile)));
    AppendCashEntries(CashKind::Deposits, {{"020108", 55}});
    ExpectPostedOnce();
    EXPECT_EQ(store.Read(JournalFile("020108")), CashRecord(1, 55));
}

// A clock whose waits are short real sleeps, so that processes contending for a lock
// let each other in quickly.
class ShortWaitClock : public Clock {
public:
    DateTime Now() override { return {2002, 1, 5, 9, 0, 0, 0}; }
    void Sleep(int) override { ::usleep(200); }
};

// Appends records one at a time the way the till does: the journal held exclusively,
// one write at its end.
void TillAppends(const std::string& date, const std::vector<std::string>& records) {
    for (const std::string& record : records) {
        int handle = -1;
        dos::OpenRequest request;
        request.access = dos::Access::ReadWrite;
        request.sharing = dos::Sharing::DenyAll;
        request.create = true;
        request.append = true;
        while (dos::Open("REPORTS\\" + date + ".JOU", request, handle) != dos::Err::None)
            ::usleep(100);
        dos::Write(handle, record);
        dos::Close(handle);
    }
}

std::vector<std::string> RecordsOf(const std::string& bytes) {
    std::vector<std::string> records;
    for (std::size_t at = 0; at + 14 <= bytes.size(); at += 14)
        records.push_back(bytes.substr(at, 14));
    return records;
}

// The records of records in the order they occur in journal, checking that every one is
// there exactly once.
void ExpectOnceInOrder(const std::vector<std::string>& journal,
                       const std::vector<std::string>& records, const std::string& who) {
    std::size_t from = 0;
    for (const std::string& record : records) {
        const auto found =
            std::find(journal.begin() + static_cast<long>(from), journal.end(), record);
        ASSERT_NE(found, journal.end()) << who << ": a record is missing or out of order";
        from = static_cast<std::size_t>(found - journal.begin()) + 1;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), record), 1) << who;
    }
}

TEST_F(CashPostingTest, TwoWorkstationsAndTheTillAppendingAtOnceAllLandWhole) {
    constexpr int Rounds = 40;
    const std::vector<std::string> dates = {"020105", "020106"};
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        std::map<std::string, std::string> before;
        for (const std::string& date : dates)
            before[date] = Pos(date, 1 + round % 3);
        // Distinct amounts, so that every record can be told apart.
        std::vector<CashEntry> deposits, payOuts;
        std::map<std::string, std::vector<std::string>> fromDeposits, fromPayOuts, fromTill;
        for (int i = 0; i < 12; ++i) {
            const std::string& date = dates[static_cast<std::size_t>(i % 2)];
            deposits.push_back({date, 10000 + i});
            fromDeposits[date].push_back(CashRecord(1, 10000 + i));
            payOuts.push_back({date, -(20000 + i)});
            fromPayOuts[date].push_back(CashRecord(2, -(20000 + i)));
            fromTill[date].push_back(fixtures::JournalRowBytes({1000, 30000 + i, 0, 0, 0}));
        }

        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        auto start = [&](const std::function<void()>& body) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                char c = 0;
                (void)!::read(go[0], &c, 1); // all start at the same moment
                SetClock(std::make_unique<ShortWaitClock>());
                try {
                    body();
                } catch (...) {
                    ::_exit(3);
                }
                ::_exit(0);
            }
            children.push_back(pid);
        };
        start([&] { AppendCashEntries(CashKind::Deposits, deposits); });
        start([&] { AppendCashEntries(CashKind::PayOuts, payOuts); });
        start([&] {
            for (int i = 0; i < 12; ++i) {
                const std::string& date = dates[static_cast<std::size_t>(i % 2)];
                TillAppends(date, {fromTill[date][static_cast<std::size_t>(i / 2)]});
            }
        });
        ::close(go[0]);
        ::close(go[1]); // end of file: go
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(EndedWell(status));
        }

        for (const std::string& date : dates) {
            SCOPED_TRACE(date);
            const std::string bytes = store.Read(JournalFile(date));
            ASSERT_EQ(bytes.size(), before[date].size() + 3 * 6 * 14);
            ASSERT_EQ(bytes.substr(0, before[date].size()), before[date]);
            const std::vector<std::string> added = RecordsOf(bytes.substr(before[date].size()));
            ExpectOnceInOrder(added, fromDeposits[date], "deposits");
            ExpectOnceInOrder(added, fromPayOuts[date], "pay-outs");
            ExpectOnceInOrder(added, fromTill[date], "till");
        }
        EXPECT_FALSE(store.Exists("DATA/Deposit.~PS"));
        EXPECT_FALSE(store.Exists("DATA/PayOut.~PS"));
    }
}

} // namespace
} // namespace oak
