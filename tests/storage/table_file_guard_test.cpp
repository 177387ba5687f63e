// The record of a table file as read and the guarded rewrite that checks it.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "storage/data_files.h"
#include "support/temp_store.h"

namespace oak {
namespace {

using test::LockHolder;
using test::ScopedTestClock;
using test::TempStore;

const std::string Breads = "BREAD\\Breads.DAT";

TEST(TableReadRecord, HoldsTheWholeFileAsTheLastReadFoundIt) {
    TempStore store;
    {
        TableReadRecord record(Breads);
        EXPECT_EQ(ReadWholeTable(Breads, 4), "");
        EXPECT_EQ(record.Content(), "");
    }
    store.Write("BREAD/Breads.DAT", "AAAABBBBCC");
    store.Write("DATA/MGroups.DAT", "xx");
    TableReadRecord record(Breads);
    // Only part of the file is asked for; the record holds all of it.
    EXPECT_EQ(ReadWholeTable("bread\\breads.dat", 4), "AAAA");
    EXPECT_EQ(record.Content(), "AAAABBBBCC");
    // Another file's read leaves it alone; a later read of its own counts.
    EXPECT_EQ(ReadWholeTable("DATA\\MGroups.DAT", 10), "xx");
    EXPECT_EQ(record.Content(), "AAAABBBBCC");
    store.Write("BREAD/Breads.DAT", "CCCC");
    EXPECT_EQ(ReadWholeRecords(Breads, 3, 5), "CCC");
    EXPECT_EQ(record.Content(), "CCCC");
    EXPECT_EQ(OpenFileList(), "");
}

TEST(TableWriteGuard, RewritesOnlyAFileThatStillHoldsWhatWasRead) {
    struct Case {
        const char* label;
        std::optional<std::string> before; // nothing: no file
        std::string expected;
        bool refused;
        std::optional<std::string> after;
    };
    const Case cases[] = {
        {"unchanged", "OLD", "OLD", false, "NEW"},
        {"still missing", std::nullopt, "", false, "NEW"},
        {"empty as read", "", "", false, "NEW"},
        {"changed", "OTHER", "OLD", true, "OTHER"},
        {"grown behind what was read", "OLDER", "OLD", true, "OLDER"},
        {"taken away", std::nullopt, "OLD", true, std::nullopt},
        {"made meanwhile", "OTHER", "", true, "OTHER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempStore store;
        if (c.before) store.Write("BREAD/Breads.DAT", *c.before);
        TableWriteGuard guard("bread\\BREADS.dat", c.expected);
        WriteWholeTable(Breads, "NEW");
        EXPECT_EQ(guard.Refused(), c.refused);
        EXPECT_EQ(guard.Written(), c.refused ? std::nullopt : std::optional<std::string>("NEW"));
        EXPECT_EQ(store.Exists("BREAD/Breads.DAT"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(store.Read("BREAD/Breads.DAT"), *c.after);
        }
        EXPECT_EQ(OpenFileList(), "");
    }
}

TEST(TableWriteGuard, GuardsOnlyItsOwnFileAndOnlyWhileItLives) {
    TempStore store;
    store.Write("BREAD/Breads.DAT", "OTHER");
    {
        TableWriteGuard guard("DATA\\MGroups.DAT", "");
        WriteWholeTable(Breads, "NEW");
        EXPECT_FALSE(guard.Refused());
        EXPECT_FALSE(guard.Written());
    }
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "NEW");
    { TableWriteGuard guard(Breads, "NEW"); }
    WriteWholeTable(Breads, "AGAIN");
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "AGAIN");
}

// The comparison is made once the exclusive lock is held: a change saved by
// the workstation that held the file while this one waited is found.
TEST(TableWriteGuard, ComparesWhatTheFileHoldsOnceTheLockIsHeld) {
    TempStore store;
    ScopedTestClock clock;
    store.Write("BREAD/Breads.DAT", "OLD");
    auto other = std::make_unique<LockHolder>(Breads, false);
    ASSERT_TRUE(other->Holding());
    clock->onSleep = [&](int) {
        if (!other) return;
        store.Write("BREAD/Breads.DAT", "THEIRS");
        other->Release();
        other.reset();
    };
    TableWriteGuard guard(Breads, "OLD");
    WriteWholeTable(Breads, "MINE");
    EXPECT_FALSE(clock->sleeps.empty());
    EXPECT_TRUE(guard.Refused());
    EXPECT_EQ(store.Read("BREAD/Breads.DAT"), "THEIRS");
}

} // namespace
} // namespace oak
