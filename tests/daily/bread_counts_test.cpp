/*
 * Turns bread counts into fixed-width text lines and back, and moves them between work files and
 * tables, comparing exact text and bytes in a temporary store. There are two sorts of table:
 * per-bread lines, one for each bread in use and filled from the file, and entry lines, which
 * follow the file record by record. Both are reached through shared accessors, CountLines() and
 * EntryLines(), so a load has to come before its lines are checked or saved. Names and the set of
 * breads in use come from the bread types, which the tests install before loading.
 */
#include "daily/bread_counts.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "support/temp_store.h"
#include "tables/bread_types.h"
#include "tables/table_maintenance.h"

namespace oak {
namespace {

using fixtures::BreadCount;
using fixtures::CountWork;

// The name column is 20 wide, so an empty name gives 20 blanks and the columns after it stay in
// place.
std::string Name(const std::string& name) {
    return fixtures::Padded(name, 20);
}

class BreadCountFilesTest : public ::testing::Test {
protected:
    // Writing the file alone is not enough: LoadBreadTypes() has to run afterwards, since loading
    // count lines takes names and breads in use from the loaded types. Call this before
    // LoadCountLines or LoadEntryLines.
    void UseBreads(const std::map<int, std::string>& names) {
        fixtures::WriteBreadTypes(store.Path(), names);
        LoadBreadTypes();
    }
    std::vector<std::string> Lines(const TableLines& table) const {
        std::vector<std::string> lines;
        // Table lines are numbered from 1, so the last valid index is Count itself.
        for (int n = 1; n <= table.Count; ++n)
            lines.push_back(table.Line(n));
        return lines;
    }

    test::TempStore store;
};

TEST_F(BreadCountFilesTest, LinesHoldNameNumberAndCountInTheirColumns) {
    struct Case {
        std::string name;
        int bread;
        std::int32_t hundredths;
        std::string line;
    };
    // Widths are 20 for the name, 4 for the number, 2 blanks and 7 for the amount, 33 together.
    // The amounts 9999.99 and -999.99 each fill their 7 columns completely.
    const std::vector<Case> cases = {
        {"Rye", 7, 1250, Name("Rye") + "   7" + "  " + "  12.50"},
        {"Honey Oat", 20, 0, Name("Honey Oat") + "  20" + "  " + "   0.00"},
        {"", 3, -99999, Name("") + "   3" + "  " + "-999.99"},
        {"White", 1, 999999, Name("White") + "   1" + "  " + "9999.99"},
        {"Wheat", 2, -5, Name("Wheat") + "   2" + "  " + "  -0.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = CountLine(c.name, c.bread, c.hundredths);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), 33u);
        EXPECT_EQ(CountLineBread(line), c.bread);
        EXPECT_EQ(CountLineHundredths(line), c.hundredths);
        // The record can be rebuilt from the line's text alone, so number and amount must survive
        // formatting without loss.
        EXPECT_EQ(CountRecordOf(line), fixtures::BreadCountBytes({{c.bread, c.hundredths}}));
    }
}

TEST_F(BreadCountFilesTest, TypedCountsAreRoundedToHundredths) {
    // Rounding goes to the nearest hundredth on both sides of zero: 12.346 gives 1235, 12.344
    // gives 1234, and -3.256 gives -326 rather than -325. Text that is no number, or empty, counts
    // as 0.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"12.346", 1235}, {"12.344", 1234}, {"  12.5", 1250}, {"-3.256", -326},
        {"abc", 0},       {"", 0},          {"7", 700},       {"9999.99", 999999},
    };
    for (const auto& [text, hundredths] : cases)
        EXPECT_EQ(TextHundredths(text), hundredths) << text;
    std::string line = CountLine("Rye", 4, 0);
    PutCountLineHundredths(line, TextHundredths("12.346"));
    // The amount starts at offset 26, after 20 + 4 + 2 characters.
    EXPECT_EQ(line.substr(26), "  12.35");
}

TEST_F(BreadCountFilesTest, PerBreadLinesAreTheBreadsInUseFilledFromTheFile) {
    struct Case {
        std::string label;
        int kind;
        bool exists;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string two = Name("Wheat") + "   2  ";
    const std::string five = Name("Sourdough") + "   5  ";
    // A record takes 6 bytes, a 16-bit bread number and a 32-bit count, so these 20 records fill
    // exactly 120 bytes. The 21st would win as the last record of bread 2 and show 99.00 if it
    // were read; the expected 1.00 proves it was not.
    std::string twentyOne = fixtures::BreadCountBytes(std::vector<BreadCount>(20, {2, 100}));
    twentyOne += fixtures::BreadCountBytes({{2, 9900}});
    const std::vector<Case> cases = {
        {"no file", CountKind::Starting, false, "", {two + "   0.00", five + "   0.00"}},
        {"empty file", CountKind::Ending, true, "", {two + "   0.00", five + "   0.00"}},
        {"in file order, breads not in use dropped",
         CountKind::Starting,
         true,
         fixtures::BreadCountBytes({{5, 1250}, {3, 700}, {2, -50}}),
         {two + "  -0.50", five + "  12.50"}},
        {"the last record of a bread counts",
         CountKind::Ending,
         true,
         fixtures::BreadCountBytes({{5, 100}, {5, 200}}),
         {two + "   0.00", five + "   2.00"}},
        {"a short last record is left out",
         CountKind::Starting,
         true,
         fixtures::BreadCountBytes({{2, 300}}) + fixtures::Int16Le(5) + "\x01\x02",
         {two + "   3.00", five + "   0.00"}},
        {"no more than 120 bytes are read",
         CountKind::Starting,
         true,
         twentyOne,
         {two + "   1.00", five + "   0.00"}},
    };
    UseBreads({{2, "Wheat"}, {5, "Sourdough"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both files go before each case, because the "no file" case would otherwise find what an
        // earlier one wrote.
        store.Remove("BREAD/Start.~MP");
        store.Remove("BREAD/End.~MP");
        if (c.exists)
            store.Write(c.kind == CountKind::Starting ? "BREAD/Start.~MP" : "BREAD/End.~MP",
                        c.bytes);
        LoadCountLines(c.kind);
        EXPECT_EQ(Lines(CountLines()), c.lines);
        EXPECT_FALSE(CountLines().Changed);
    }
}

TEST_F(BreadCountFilesTest, SavingPerBreadCountsWritesOneRecordPerBreadInUse) {
    UseBreads({{2, "Wheat"}, {5, "Sourdough"}});
    // No file exists yet, so each bread in use gets a zero count, and the save then creates the
    // file with those zeros.
    LoadCountLines(CountKind::Starting);
    SaveCountLines(CountKind::Starting);
    EXPECT_EQ(store.Read("BREAD/Start.~MP"), fixtures::BreadCountBytes({{2, 0}, {5, 0}}));

    // A record of a bread taken out of use is gone after the next save.
    fixtures::WriteCountWork(store.Path(), CountWork::End, {{3, 400}, {5, 1250}, {2, 75}});
    LoadCountLines(CountKind::Ending);
    // The file held breads 3, 5 and 2. The save writes the table's lines, so bread 3 disappears
    // and the others come out by bread number, 2 before 5.
    SaveCountLines(CountKind::Ending);
    EXPECT_EQ(store.Read("BREAD/End.~MP"), fixtures::BreadCountBytes({{2, 75}, {5, 1250}}));
}

TEST_F(BreadCountFilesTest, EntryLinesFollowTheFileInItsOrder) {
    struct Case {
        std::string label;
        bool exists;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // One record more than the 400 that a load accepts.
    const std::string many = fixtures::BreadCountBytes(std::vector<BreadCount>(401, {1, 100}));
    const std::vector<Case> cases = {
        {"no file", false, "", {}},
        {"empty file", true, "", {}},
        {"several per bread, not sorted",
         true,
         fixtures::BreadCountBytes({{4, 1000}, {1, 550}, {4, 200}}),
         {Name("Honey Oat") + "   4    10.00", Name("White") + "   1     5.50",
          Name("Honey Oat") + "   4     2.00"}},
        {"a bread out of use keeps its line with a blank name",
         true,
         fixtures::BreadCountBytes({{3, 125}}),
         {Name("") + "   3     1.25"}},
        {"a short last record is left out",
         true,
         fixtures::BreadCountBytes({{1, 100}}) + "\x04",
         {Name("White") + "   1     1.00"}},
    };
    // Bread 3 is deliberately not in use. Unlike the per-bread lines, an entry line is kept for
    // it, so no entry is lost when the list is saved again.
    UseBreads({{1, "White"}, {4, "Honey Oat"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.Remove("BREAD/T-Out.~MP");
        if (c.exists) store.Write("BREAD/T-Out.~MP", c.bytes);
        LoadEntryLines(EntryKind::ThrownOut);
        EXPECT_EQ(Lines(EntryLines()), c.lines);
    }

    // At most 400 entries are read.
    store.Write("BREAD/Baked.~MP", many);
    LoadEntryLines(EntryKind::Baked);
    EXPECT_EQ(EntryLines().Count, 400);
}

TEST_F(BreadCountFilesTest, SavingEntriesWritesThemInTheirOrder) {
    UseBreads({{1, "White"}});
    // A repeated bread, a bread not in use and a negative count must all come back byte for byte,
    // without merging or sorting.
    const std::string bytes = fixtures::BreadCountBytes({{1, 1000}, {3, 550}, {1, -200}});
    for (int kind : {EntryKind::Baked, EntryKind::ThrownOut, EntryKind::Free}) {
        SCOPED_TRACE(kind);
        // The program's names use a backslash while the store's paths use a slash, so the
        // 6-character directory prefix is cut off and replaced.
        const std::string file = EntryWorkFile(kind).substr(6); // after "BREAD\"
        store.Write("BREAD/" + file, bytes);
        LoadEntryLines(kind);
        SaveEntryLines(kind);
        EXPECT_EQ(store.Read("BREAD/" + file), bytes);

        // With every entry deleted the file is written empty.
        EntryLines().Clear(EntryLinesMax);
        // An empty table still has to be saved: skipping the write would leave the old entries in
        // the file for the next load.
        SaveEntryLines(kind);
        EXPECT_TRUE(store.Exists("BREAD/" + file));
        EXPECT_EQ(store.Read("BREAD/" + file), "");
    }
}

TEST_F(BreadCountFilesTest, WorkFilesHaveTheirNamesInTheBreadDirectory) {
    EXPECT_EQ(CountWorkFile(CountKind::Starting), "BREAD\\Start.~MP");
    EXPECT_EQ(CountWorkFile(CountKind::Ending), "BREAD\\End.~MP");
    EXPECT_EQ(EntryWorkFile(EntryKind::Baked), "BREAD\\Baked.~MP");
    EXPECT_EQ(EntryWorkFile(EntryKind::ThrownOut), "BREAD\\T-Out.~MP");
    EXPECT_EQ(EntryWorkFile(EntryKind::Free), "BREAD\\Free.~MP");
}

} // namespace
} // namespace oak
