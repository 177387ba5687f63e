/*
 * Checks reading a day's posted counts: opening the file by name, taking it in chunks of whole
 * 7-byte records, and decoding a record by its index in a chunk. Each test writes a file into a
 * temporary store, opens it and reads until an empty chunk marks the end. The open file is shared
 * program state, kept apart from the journal's, so both are reset before a test and closed after
 * it.
 */
#include "pos/posted_counts_reader.h"

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "pos/sales_journals.h"
#include "storage/data_files.h"
#include "support/temp_store.h"

namespace oak {
namespace {

class PostedCountsReader : public ::testing::Test {
protected:
    void SetUp() override {
        BreadDayFile().Reset();
        Journals().Reset();
    }
    void TearDown() override {
        CloseBreadDay();
        CloseJournal();
    }
    // Opens, drains and closes in one go, so a missing file simply gives an empty list.
    static std::vector<std::string> Chunks(const std::string& name) {
        OpenBreadDay(name);
        std::vector<std::string> chunks;
        for (std::string c = ReadBreadDayChunk(); !c.empty(); c = ReadBreadDayChunk())
            chunks.push_back(c);
        CloseBreadDay();
        return chunks;
    }
    test::TempStore store;
};

TEST_F(PostedCountsReader, DecodesThePostedRecords) {
    const auto records =
        fixtures::PostedRecords({{1, 1250, 2400, 100, 50, -300}, {20, 0, 0, 0, 0, 700}});
    fixtures::WritePostedCounts(store.Path(), "240105", records);
    const auto chunks = Chunks("240105.BRD");
    ASSERT_EQ(chunks.size(), 1u);
    ASSERT_EQ(PostedCountRecordCount(chunks[0]), 10u);
    // One row of five counts becomes five records, kinds 1 to 5 in column order. Record 4 is
    // therefore bread 1, kind 5, count -300, and record 9 is bread 20, kind 5, count 700.
    const std::int32_t expected[] = {1250, 2400, 100, 50, -300, 0, 0, 0, 0, 700};
    for (std::size_t i = 0; i < 10; ++i) {
        const PostedCountRecord r = DecodePostedCount(chunks[0], i);
        EXPECT_EQ(r.Kind, i % 5 + 1) << i;
        EXPECT_EQ(r.Bread, i < 5 ? 1 : 20) << i;
        EXPECT_EQ(r.Count, expected[i]) << i;
    }
}

TEST_F(PostedCountsReader, ChunksHold1142WholeRecords) {
    struct Case {
        int records;
        std::string fragment;
        std::vector<std::size_t> chunkSizes;
    };
    // 1142 records of 7 bytes make 7994, so one record more starts a second chunk of 7. Bytes at
    // the end that do not fill a record are dropped, and a file with nothing else yields no chunk.
    const Case cases[] = {{1142, "", {7994}},
                          {1143, "", {7994, 7}},
                          {2, "\x01\x02\x00", {14}},
                          {0, "\x01", {}},
                          {0, "", {}}};
    for (const auto& c : cases) {
        std::vector<fixtures::PostedCount> records;
        for (int i = 0; i < c.records; ++i)
            records.push_back({i % 5 + 1, i % 20 + 1, i});
        const std::string bytes = fixtures::PostedCountBytes(records) + c.fragment;
        fixtures::WriteStoreFile(store.Path(), "BREAD\\240105.BRD", bytes);
        const auto chunks = Chunks("240105.BRD");
        ASSERT_EQ(chunks.size(), c.chunkSizes.size()) << c.records;
        for (std::size_t i = 0; i < chunks.size(); ++i)
            EXPECT_EQ(chunks[i].size(), c.chunkSizes[i]);
        if (!chunks.empty()) {
            const std::string& lastChunk = chunks.back();
            // Counts equal the record's index in the file. With 1143 records the last chunk holds
            // a single record, whose count must be 1142.
            EXPECT_EQ(DecodePostedCount(lastChunk, PostedCountRecordCount(lastChunk) - 1).Count,
                      c.records - 1);
        }
    }
}

TEST_F(PostedCountsReader, MissingFileOpensNothing) {
    OpenBreadDay("240105.BRD");
    EXPECT_EQ(BreadDayFile().fileNo, 0);
    EXPECT_EQ(ReadBreadDayChunk(), "");
    OpenBreadDay("");
    EXPECT_EQ(BreadDayFile().fileNo, 0);
    // A pattern matches an existing file but names none to open.
    fixtures::WritePostedCounts(store.Path(), "240106",
                                fixtures::PostedRecords({{1, 1, 0, 0, 0, 0}}));
    for (const char* pattern : {"*.BRD", "??????.BRD"}) {
        OpenBreadDay(pattern);
        EXPECT_EQ(BreadDayFile().fileNo, 0) << pattern;
    }
    EXPECT_EQ(OpenFileList(), "");
    EXPECT_FALSE(store.Exists("BREAD/*.BRD"));
}

TEST_F(PostedCountsReader, KeepsItsOwnFileBesideAJournal) {
    fixtures::WritePostedCounts(store.Path(), "240105",
                                fixtures::PostedRecords({{3, 100, 200, 0, 0, 50}}));
    fixtures::WriteJournal(store.Path(), "240105", fixtures::Journal().Ticket().Item(12, 100));
    OpenBreadDay("240105.BRD");
    OpenJournal("240105.JOU");
    EXPECT_NE(BreadDayFile().fileNo, Journals().fileNo);
    // A ticket start and an item are two 14-byte records, while one row of posted counts is five
    // 7-byte records, or 35 bytes. These sizes show that each reader takes from its own file.
    EXPECT_EQ(ReadJournalChunk().size(), 28u);
    EXPECT_EQ(ReadBreadDayChunk().size(), 35u);
    CloseJournal();
    EXPECT_NE(OpenFileList().find("BREAD\\240105.BRD"), std::string::npos);
    EXPECT_EQ(OpenFileList().find("REPORTS\\240105.JOU"), std::string::npos);
    CloseBreadDay();
    EXPECT_EQ(OpenFileList(), "");
}

} // namespace
} // namespace oak
