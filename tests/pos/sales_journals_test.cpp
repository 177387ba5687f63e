/*
 * Checks the reading, decoding, totalling and appending of sales journals, which are files of
 * 14-byte records named by date. Reading goes through one shared journal state, opened by name and
 * read in chunks until an empty one, and the record visitor and the PLU totals are checked against
 * the same files. A running ticket sign decides whether an item adds or takes away a unit.
 * Appending is checked for its offset, its lock and its waiting, and JournalsAlongside for reading
 * several journals on other threads. OpenFileList serves throughout to show which files are still
 * open.
 */
#include "pos/sales_journals.h"

#include <thread>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "storage/data_files.h"
#include "support/temp_store.h"

namespace oak {
namespace {

// The journal state is shared by the whole process, so it is reset on both sides of each test.
// TearDown closes the journal before the reset, so a test that stops early at a failed ASSERT does
// not leave its file open for the next one.
class SalesJournals : public ::testing::Test {
protected:
    void SetUp() override { Journals().Reset(); }
    void TearDown() override {
        CloseJournal();
        Journals().Reset();
    }
    // Returns the bytes written, fragment included, for comparison with what is read back.
    std::string Write(const std::string& date, const fixtures::Journal& journal) {
        return fixtures::WriteJournal(store.Path(), date, journal);
    }
    // Every chunk of a journal, in order, until the empty one.
    static std::vector<std::string> Chunks(const std::string& name) {
        OpenJournal(name);
        std::vector<std::string> chunks;
        for (std::string c = ReadJournalChunk(); !c.empty(); c = ReadJournalChunk())
            chunks.push_back(c);
        CloseJournal();
        return chunks;
    }
    test::TempStore store;
};

// Takes the vector by value, so the caller's sizes are not changed and the call fits inside a
// table row.
std::vector<std::size_t> Then(std::vector<std::size_t> sizes, std::size_t last) {
    sizes.push_back(last);
    return sizes;
}

// The amount is the record's position in the file, so a lost, repeated or misplaced record shows
// up. The code wraps at 1000 to stay within the item codes 0 to 999, since 1000 would start a
// ticket.
fixtures::Journal Numbered(int records) {
    fixtures::Journal j;
    for (int i = 0; i < records; ++i)
        j.Item(i % 1000, i);
    return j;
}

TEST_F(SalesJournals, ChunksHold570WholeRecords) {
    struct Case {
        int records;
        std::string fragment;
        std::vector<std::size_t> chunkSizes;
    };
    // A full chunk is 570 * 14 = 7980 bytes. With 4563 records, eight chunks take 8 * 570 = 4560
    // and the last holds 3 * 14 = 42 bytes. An exact multiple such as 1140 gives no short chunk at
    // the end, and a fragment never gives a chunk of its own.
    const Case cases[] = {{570, "", {7980}},
                          {571, "", {7980, 14}},
                          {1140, "", {7980, 7980}},
                          {3, "", {42}},
                          {3, "\x01\x02\x03\x04\x05", {42}},
                          {570, "\x01\x02", {7980}},
                          {0, "\x01\x02\x03", {}},
                          {0, "", {}},
                          // Past the read-ahead block of eight chunks.
                          {4560, "", std::vector<std::size_t>(8, 7980)},
                          {4563, "\x01", Then(std::vector<std::size_t>(8, 7980), 42)},
                          {5700, "\x01\x02", std::vector<std::size_t>(10, 7980)}};
    for (const auto& c : cases) {
        fixtures::Journal j = Numbered(c.records);
        j.Fragment(c.fragment);
        const std::string bytes = Write("240105", j);
        const auto chunks = Chunks("240105.JOU");
        // This has to be an ASSERT, because the loop below indexes chunkSizes by the number of
        // chunks read.
        ASSERT_EQ(chunks.size(), c.chunkSizes.size()) << c.records << " records";
        std::string joined;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].size(), c.chunkSizes[i]);
            joined += chunks[i];
        }
        // Only the whole records are compared, which cuts the fragment off the expected bytes.
        EXPECT_EQ(joined, bytes.substr(0, static_cast<std::size_t>(c.records) * 14));
        EXPECT_EQ(Journals().fileNo, 0);
    }
}

TEST_F(SalesJournals, MissingOrUnnamedJournalOpensNothing) {
    for (std::string name : {"240105.JOU", "", "??????.JOU", "*.JOU"}) {
        // A journal of another day is present, so a pattern treated as a wildcard would find
        // something to open.
        Write("240106", fixtures::Journal().Ticket());
        OpenJournal(name);
        EXPECT_EQ(Journals().fileNo, 0) << name;
        EXPECT_EQ(ReadJournalChunk(), "") << name;
        CloseJournal();
    }
    EXPECT_EQ(OpenFileList(), "");
}

TEST_F(SalesJournals, OpeningAnotherJournalClosesTheFirst) {
    Write("240105", fixtures::Journal().Ticket().Item(12, 500));
    // The journals differ in length, so the size of the chunk tells which one is read: three
    // records make 42 bytes here, against 28 for the first.
    Write("240106", fixtures::Journal().Ticket().Item(13, 600).Item(14, 700));
    OpenJournal("240105.JOU");
    ASSERT_NE(Journals().fileNo, 0);
    OpenJournal("240106.JOU");
    EXPECT_EQ(OpenFileList().find("240105"), std::string::npos);
    EXPECT_NE(OpenFileList().find("REPORTS\\240106.JOU"), std::string::npos);
    EXPECT_EQ(ReadJournalChunk().size(), 42u);
    // A missing journal leaves the open one as it was.
    OpenJournal("240107.JOU");
    EXPECT_NE(OpenFileList().find("REPORTS\\240106.JOU"), std::string::npos);
    CloseJournal();
    EXPECT_EQ(OpenFileList(), "");
    CloseJournal(); // closing twice is harmless
}

TEST_F(SalesJournals, RecordsDecodeFieldByField) {
    const JournalRecord r{-1234, -56789, 123456789, 0x7F05, 0};
    const std::string bytes = fixtures::JournalRowBytes({-1234, -56789, 123456789, 0x7F05, 0});
    ASSERT_EQ(bytes.size(), JournalRecordSize);
    EXPECT_EQ(EncodeJournalRecord(r), bytes);
    // The padding is exactly one record of 14 bytes, so index 1 must decode from byte 14 on. The
    // index counts records, not bytes.
    const JournalRecord back = DecodeJournalRecord("pad-pad-pad-pa" + bytes, 1);
    EXPECT_EQ(back.Code, -1234);
    EXPECT_EQ(back.Amount, -56789);
    EXPECT_EQ(back.Amount2, 123456789);
    EXPECT_EQ(back.Attr, 0x7F05);
    // The PLU is the code without its sign. The group comes out as 5 with nothing of the high byte
    // 0x7F in it, and the ticket counts as reversed because bit 0 of 0x7F05 is set.
    EXPECT_EQ(ItemPlu(back), 1234);
    EXPECT_EQ(ItemGroup(back), 5);
    EXPECT_TRUE(TicketReversed(back));
}

TEST(JournalKinds, EveryCodeHasItsKind) {
    struct Case {
        int code;
        JournalKind kind;
    };
    // The rows sit on the edges of the ranges: items run from -1999 to 999, and sales tax from
    // 1011 to 1014. Negative codes are items even where the positive code means something else, as
    // with -1000 and -1500.
    const Case cases[] = {{1000, JournalKind::TicketStart}, {1500, JournalKind::TicketStatus},
                          {0, JournalKind::ItemSale},       {999, JournalKind::ItemSale},
                          {-1, JournalKind::ItemSale},      {-1999, JournalKind::ItemSale},
                          {-2000, JournalKind::Other},      {1001, JournalKind::Other},
                          {1010, JournalKind::Other},       {1011, JournalKind::SalesTax},
                          {1014, JournalKind::SalesTax},    {1015, JournalKind::Other},
                          {5003, JournalKind::PostedCash},  {-1000, JournalKind::ItemSale},
                          {-1500, JournalKind::ItemSale},   {32767, JournalKind::Other}};
    for (const auto& c : cases) {
        JournalRecord r;
        r.Code = static_cast<std::int16_t>(c.code);
        EXPECT_EQ(KindOf(r), c.kind) << c.code;
    }
}

TEST(JournalKinds, TicketSignFollowsStartsAndReversals) {
    struct Step {
        int code;
        int attr;
        int signAfter;
    };
    // The sign is 0 until something sets it, and one TicketSign runs through all the steps, so
    // their order matters. Code 1000 sets 1, and code 1500 sets -1 only when bit 0 of the
    // attribute is set: 1 and 3 reverse, 2 does not. Code -1000 leaves the sign alone, as the last
    // step shows by staying at -1.
    const Step steps[] = {{12, 0, 0},    {1500, 1, -1}, {1000, 0, 1},  {1500, 2, 1},
                          {1500, 3, -1}, {12, 0, -1},   {1011, 1, -1}, {1000, 0, 1},
                          {-1000, 0, 1}, {1500, 1, -1}, {-1000, 0, -1}};
    TicketSign sign;
    for (const auto& s : steps) {
        JournalRecord r;
        r.Code = static_cast<std::int16_t>(s.code);
        r.Attr = static_cast<std::int16_t>(s.attr);
        sign.Follow(r);
        EXPECT_EQ(sign.Value(), s.signAfter) << s.code << "/" << s.attr;
    }
    sign.Reset();
    EXPECT_EQ(sign.Value(), 0);
}

TEST_F(SalesJournals, PluSalesFollowTheTicketSign) {
    fixtures::Journal j;
    j.Item(7, 100) // before the first ticket: 0 units
        .Ticket()
        .Item(12, 495, 3)
        .Item(12, 495, 3)
        .Item(-12, -100) // coupon code counts too
        .Tax(60)
        .Ticket()
        .Reversed()
        .Item(12, 495)
        .Item(40, 300) // reversed ticket
        .Item(41, 300) // still negative
        .Ticket()
        .Item(40, 300)
        .Row({-1000, 0, 0, 0, 0})
        .Item(41, 300) // -1000 starts a ticket
        .Row({-1500, 0, 0, 1, 0})
        .Item(42, 300) // -1500 with bit 0 reverses
        .Ticket()
        .Item(-1200, 500)
        .Item(999, 100) // PLU 1200 is not counted
        .Row({1500, 0, 0, 2, 0})
        .Item(43, 100) // bit 0 clear: no reversal
        .Cash(fixtures::CashDeposit, 100000)
        .Row({2000, 0, 0, 0, 0})
        .Item(0, 0);
    Write("240105", j);

    // The table reaches past 1200, so the zero expected there comes from the rule that such a PLU
    // is not counted and not from the end of the table.
    std::vector<std::int32_t> sold(2000, 0);
    sold[12] = 10; // the table is added to
    AddJournalPluSales(sold, "240105.JOU");
    EXPECT_EQ(sold[7], 0);
    // Each record counts one unit, whatever its amount: two sales and the coupon code add 3 to the
    // starting 10, and the sale on the reversed ticket takes 1 away, which leaves 12.
    EXPECT_EQ(sold[12], 10 + 3 - 1);
    EXPECT_EQ(sold[40], -1 + 1);
    EXPECT_EQ(sold[41], -1 + 1);
    // PLU 42 is sold once, after the reversal, so its total goes below zero. Totals are signed and
    // are not held at 0.
    EXPECT_EQ(sold[42], -1);
    EXPECT_EQ(sold[999], 1);
    EXPECT_EQ(sold[43], 1);
    EXPECT_EQ(sold[0], 1);
    EXPECT_EQ(sold[1200], 0);
    EXPECT_EQ(Journals().fileNo, 0);
    EXPECT_EQ(OpenFileList(), "");
}

TEST_F(SalesJournals, EachJournalStartsItsOwnSignRun) {
    Write("240105", fixtures::Journal().Ticket().Reversed().Item(12, 495));
    // The first item comes before any ticket and must count 0, so only the second adds 1 and the
    // total goes from -1 to 0. With the sign carried over from the day before, the first item
    // would take away another unit and the total would end at -1.
    Write("240106", fixtures::Journal().Item(12, 495).Ticket().Item(12, 495));
    std::vector<std::int32_t> sold(2000, 0);
    AddJournalPluSales(sold, "240105.JOU");
    EXPECT_EQ(sold[12], -1);
    AddJournalPluSales(sold, "240106.JOU"); // the reversal does not carry over
    EXPECT_EQ(sold[12], 0);
}

TEST_F(SalesJournals, MissingEmptyAndDamagedJournalsAreSafe) {
    std::vector<std::int32_t> sold(2000, 0);
    AddJournalPluSales(sold, "240105.JOU");
    AddJournalPluSales(sold, "");
    Write("240106", fixtures::Journal());
    AddJournalPluSales(sold, "240106.JOU");
    fixtures::Journal damaged;
    // Codes from the far ends of the sixteen-bit range must not become table positions. -32768 is
    // the sharpest case, as its positive value does not fit in sixteen bits.
    damaged.Row({32000, 1, 2, 3, 4})
        .Row({-32768, 1, 2, 3, 4})
        .Ticket()
        .Item(5, 100)
        .Fragment(std::string("\x05\x00\x10", 3));
    Write("240107", damaged);
    AddJournalPluSales(sold, "240107.JOU");
    for (std::size_t p = 0; p < sold.size(); ++p)
        EXPECT_EQ(sold[p], p == 5 ? 1 : 0) << p;

    std::vector<std::int32_t> small(10, 0); // a short table is not written past its end
    // PLU 9 is the last entry of the table and PLU 500 lies beyond it. The first must still be
    // counted while the second is passed over.
    Write("240108", fixtures::Journal().Ticket().Item(9, 1).Item(500, 1));
    AddJournalPluSales(small, "240108.JOU");
    EXPECT_EQ(small[9], 1);
    EXPECT_EQ(Journals().fileNo, 0);
}

TEST_F(SalesJournals, RangeSalesReadEveryJournalOfTheRange) {
    // One unit of PLU 5 on each day, and a PLU of its own per day.
    for (const auto& [date, plu] : std::vector<std::pair<std::string, int>>{{"240129", 29},
                                                                            {"240130", 30},
                                                                            {"240131", 31},
                                                                            {"240201", 1},
                                                                            {"240202", 2},
                                                                            {"240203", 3}})
        Write(date, fixtures::Journal().Ticket().Item(5, 100).Item(plu, 100));
    std::vector<std::int32_t> sold(2000, 0);
    AddRangePluSales(sold, 240130, 240202);
    // PLU 5 counts the journals read, one unit for each of the four days. The PLUs of their own
    // show which days those were and that none was read twice, across the end of January.
    EXPECT_EQ(sold[5], 4);
    for (int plu : {30, 31, 1, 2})
        EXPECT_EQ(sold[static_cast<std::size_t>(plu)], 1) << plu;
    EXPECT_EQ(sold[29], 0);
    EXPECT_EQ(sold[3], 0);
    EXPECT_EQ(OpenFileList(), "");
}

TEST_F(SalesJournals, RangeSalesOfABusyPluGoPastSixteenBits) {
    fixtures::Journal busy;
    busy.Ticket();
    // Three days of 12000 sales make 36000, more than the 32767 a signed sixteen-bit total could
    // hold. Reading 800101 as well would give 48000.
    for (int i = 0; i < 12000; ++i)
        busy.Item(17, 549);
    for (const std::string date : {"791229", "791230", "791231"})
        Write(date, busy);
    Write("800101", busy); // 1980: long before the range
    std::vector<std::int32_t> sold(2000, 0);
    AddRangePluSales(sold, 791229, 791231);
    EXPECT_EQ(sold[17], 36000);
}

TEST_F(SalesJournals, ForEachRecordVisitsWholeRecordsInFileOrder) {
    // 1200 records span three chunks (570 + 570 + 60), so the order is also checked across the
    // chunk boundaries.
    fixtures::Journal j = Numbered(1200);
    j.Fragment("abc");
    Write("240105", j);
    int visited = 0;
    bool inOrder = true;
    ForEachJournalRecord("240105.JOU", [&](const JournalRecord& r) {
        inOrder = inOrder && r.Amount == visited;
        ++visited;
    });
    EXPECT_EQ(visited, 1200);
    EXPECT_TRUE(inOrder);
    // The count is carried on from above, so a single visit for the missing journal would make it
    // 1201.
    ForEachJournalRecord("240199.JOU", [&](const JournalRecord&) { ++visited; });
    EXPECT_EQ(visited, 1200);
}

TEST_F(SalesJournals, WildcardOrMissingNamesVisitNothingAndLeaveTheOpenJournal) {
    Write("240105", fixtures::Journal().Ticket().Item(12, 495));
    Write("240106", fixtures::Journal().Ticket().Item(13, 495));
    OpenJournal("240105.JOU");
    ASSERT_NE(Journals().fileNo, 0);
    for (std::string name : {"*.JOU", "??????.JOU", "24010?.JOU", "240199.JOU"}) {
        int visited = 0;
        ForEachJournalRecord(name, [&](const JournalRecord&) { ++visited; });
        EXPECT_EQ(visited, 0) << name;
        std::vector<std::int32_t> sold(2000, 0);
        AddJournalPluSales(sold, name);
        // Either journal could match the patterns, so the PLUs of both are looked at.
        EXPECT_EQ(sold[12] + sold[13], 0) << name;
    }
    EXPECT_NE(OpenFileList().find("REPORTS\\240105.JOU"), std::string::npos);
    // All 28 bytes are still to be read, so the calls above neither closed the open journal nor
    // moved its reading position.
    EXPECT_EQ(ReadJournalChunk().size(), 28u);
}

TEST(JournalName, SixDigitsWithLeadingZeros) {
    // As a number the date loses its leading zeros: 000101 is just 101, and the name has to be
    // filled up to six digits again.
    EXPECT_EQ(JournalName(101), "000101.JOU");
    EXPECT_EQ(JournalName(240105), "240105.JOU");
}

} // namespace
} // namespace oak

namespace oak {
namespace {

class JournalAppend : public ::testing::Test {
protected:
    std::string Cash(std::int32_t cents) const {
        return fixtures::JournalRowBytes({fixtures::JournalPostedCash, cents, 0, 2, 0});
    }
    test::TempStore store;
    test::ScopedTestClock clock;
};

TEST_F(JournalAppend, RecordsGoAfterTheLastWholeRecordInOneLockedWrite) {
    const std::string pos = fixtures::Journal().Ticket().Item(12, 500).Bytes();
    struct Case {
        std::string label;
        bool exists;
        std::string before; // the journal's bytes
        std::string after;
        std::int64_t offset;
    };
    // Two records are passed in one string, so a single call has to place both.
    const std::string two = Cash(150) + Cash(-75);
    // Offsets are where the first new record begins. In the last row the journal holds 28 + 3
    // bytes, but the records go to byte 28, the end of the last whole record, and cover the
    // fragment.
    const Case cases[] = {
        {"missing journal is created", false, "", two, 0},
        {"empty journal", true, "", two, 0},
        {"after the till's records", true, pos, pos + two, 28},
        // No reader reads a fragment; records behind it would be read misaligned.
        {"over a trailing fragment", true, pos + "\x01\x02\x03", pos + two, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts without the journal, so the bytes left by the row before cannot affect
        // it.
        store.Remove("REPORTS/020105.JOU");
        if (c.exists) store.Write("REPORTS/020105.JOU", c.before);
        EXPECT_EQ(AppendJournalRecords("020105.JOU", two), c.offset);
        EXPECT_EQ(store.Read("REPORTS/020105.JOU"), c.after);
        EXPECT_EQ(OpenFileList(), "");
    }
}

TEST_F(JournalAppend, TheHookSeesTheOffsetUnderTheLockAndMayDecline) {
    const std::string pos = fixtures::Journal().Ticket().Bytes();
    store.Write("REPORTS/020105.JOU", pos);
    // Neither an offset nor the -1 that means nothing was written, so a hook that is not called
    // cannot go unnoticed.
    std::int64_t seen = -2;
    EXPECT_EQ(AppendJournalRecords("020105.JOU", Cash(1),
                                   [&](int fileNo, std::int64_t offset) {
                                       seen = offset;
                                       // The journal is held exclusively meanwhile.
                                       EXPECT_NE(OpenFileList().find("BW : REPORTS\\020105.JOU"),
                                                 std::string::npos);
                                       // The journal still has its one record of 14 bytes, so the
                                       // hook runs before anything is written. Returning false
                                       // then gives up the append, the call gives -1 and the file
                                       // keeps its bytes.
                                       EXPECT_EQ(FileLength(fileNo), 14);
                                       return false;
                                   }),
              -1);
    EXPECT_EQ(seen, 14);
    EXPECT_EQ(store.Read("REPORTS/020105.JOU"), pos);
    EXPECT_EQ(AppendJournalRecords("020105.JOU", ""), -1);
    EXPECT_EQ(store.Read("REPORTS/020105.JOU"), pos);
}

TEST_F(JournalAppend, WaitsWhileAnotherWriterHoldsTheJournal) {
    const std::string pos = fixtures::Journal().Ticket().Bytes();
    store.Write("REPORTS/020105.JOU", pos);
    test::LockHolder till("REPORTS\\020105.JOU", true);
    ASSERT_TRUE(till.Holding());
    // Runs inside AppendJournalRecords each time it sleeps between attempts. The hook is the only
    // place that releases the lock, as the test's own thread is busy in that call.
    clock->onSleep = [&](int) {
        // Nothing is written while the till holds the journal.
        EXPECT_EQ(store.Read("REPORTS/020105.JOU"), pos);
        // The sleep in progress is already counted, so the lock goes at the third sleep and the
        // next attempt succeeds, which leaves exactly three.
        if (clock->sleeps.size() == 3) till.Release();
    };
    AppendJournalRecords("020105.JOU", Cash(990));
    EXPECT_EQ(clock->sleeps.size(), 3u);
    EXPECT_EQ(store.Read("REPORTS/020105.JOU"), pos + Cash(990));
}

// Journals read alongside: each journal's records reach its index whole and in file
// order and then end, on the thread that read them; a missing journal gives nothing, a
// fragment at the end is left out, and the journals are open (and listed) until Finish.
TEST_F(SalesJournals, JournalsAlongsideVisitEachJournalWhole) {
    // The sizes cover an empty journal, exactly eight chunks (4560), three records more than that
    // (4563) and a journal many times a chunk long. The last one, with 3 records, gets the
    // fragment.
    const std::vector<int> sizes = {0, 1, 4560, 4563, 20000, 3};
    std::vector<std::string> names, expected;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string date = "2401" + std::to_string(10 + i);
        fixtures::Journal j = Numbered(sizes[i]);
        if (i == 5) j.Fragment("\x01\x02");
        expected.push_back(Write(date, j).substr(0, static_cast<std::size_t>(sizes[i]) * 14));
        names.push_back(date + ".JOU");
    }
    names.push_back("240131.JOU"); // no such journal
    expected.push_back("");
    // Sized in advance and not resized afterwards, because the callbacks run on other threads.
    // Each journal writes only the elements at its own index, so the journals do not disturb one
    // another without a lock. The vectors are declared before the reader, so they also outlive it.
    std::vector<std::string> seen(names.size());
    std::vector<int> ended(names.size(), 0);
    std::vector<std::thread::id> visitedBy(names.size());
    JournalsAlongside journals(
        names,
        [&](std::size_t i, std::string_view records) {
            EXPECT_EQ(records.size() % 14, 0u);
            EXPECT_EQ(ended[i], 0) << "a block after the end";
            visitedBy[i] = std::this_thread::get_id();
            seen[i] += records;
        },
        [&](std::size_t i) {
            ++ended[i];
            // A journal that gave no records has no visiting thread to compare with.
            if (!seen[i].empty()) {
                EXPECT_EQ(visitedBy[i], std::this_thread::get_id());
            }
        });
    EXPECT_NE(OpenFileList().find("REPORTS\\240110.JOU"), std::string::npos);
    EXPECT_EQ(OpenFileList().find("240131.JOU"), std::string::npos);
    // The results are read only after Finish, when every journal has ended and the other threads
    // no longer write to them.
    journals.Finish();
    EXPECT_EQ(OpenFileList(), "");
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(seen[i], expected[i]) << names[i];
        // Every journal ends once, the missing one too.
        EXPECT_EQ(ended[i], 1) << names[i];
    }
}

TEST_F(SalesJournals, JournalsAlongsideRethrowAVisitsFailureAndCloseTheJournals) {
    for (int day = 10; day < 16; ++day)
        Write("2401" + std::to_string(day), Numbered(1000));
    std::vector<std::string> names;
    for (int day = 10; day < 16; ++day)
        names.push_back("2401" + std::to_string(day) + ".JOU");
    {
        JournalsAlongside journals(names, [](std::size_t i, std::string_view) {
            // The exception arises while one of six journals is being read and has to reach the
            // caller through Finish, which must still close all of them.
            if (i == 2) throw std::runtime_error("bad block");
        });
        EXPECT_THROW(journals.Finish(), std::runtime_error);
        EXPECT_EQ(OpenFileList(), "");
    }
    // Given up without Finish, the journals are closed all the same.
    {
        // The inner block ends the reader's life before the list of open files is checked, so here
        // the destructor alone has to close the journals.
        JournalsAlongside journals(names, [](std::size_t, std::string_view) {});
    }
    EXPECT_EQ(OpenFileList(), "");
}

} // namespace
} // namespace oak
