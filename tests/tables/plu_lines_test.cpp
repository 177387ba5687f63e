/*
 * Checks the path of PLU quantities from a file into an array indexed by PLU, from there into the
 * shared list of text lines, and back from the lines to the file. One bread recipe and three PLU
 * tables go through the same checks, because QuantityTable hides their different load and save
 * calls behind one shape. Loading touches only the array, FormatPluLines fills the list, and
 * saving takes no argument because it writes whatever the list holds. Products must be loaded and
 * their names built before lines are formatted, since each line begins with the product name.
 */
#include "tables/plu_lines.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/demo_store.h"
#include "fixtures/fixtures.h"
#include "runtime/extended_memory.h"
#include "support/product_names.h"
#include "support/temp_store.h"
#include "tables/bread_recipes.h"
#include "tables/plu_assignments.h"
#include "tables/products.h"

namespace oak {
namespace {

using fixtures::PluQuantity;

using test::PaddedName;

class PluLinesTest : public ::testing::Test {
protected:
    // The order matters: the product table lives in extended memory, so that is started first, and
    // the names are built from the products just loaded. PLUs 12 and 40 are the only named ones in
    // these tests until the demo store is written.
    void SetUp() override {
        bool present = false;
        StartExtendedMemory(present);
        fixtures::WriteProducts(store.Path(), {{12, "Tuna 12in"}, {40, "Fountain Small"}});
        LoadProducts(false);
        BuildProductNames();
    }
    test::TempStore store;
};

// The four quantity tables: each one's file, how the fixture writes it and how
// the program reads and writes it.
struct QuantityTable {
    std::string label;
    std::string file; // relative to the store
    // Takes the store's root folder, not the table's own file.
    std::function<void(const fixtures::fs::path&, const std::vector<PluQuantity>&)> write;
    std::function<void(PluQuantities&)> load;
    // Has no quantities parameter: the records come from PluLines(), so a test must fill that list
    // first.
    std::function<void()> save;
};

std::vector<QuantityTable> QuantityTables() {
    std::vector<QuantityTable> tables = {
        {"recipe of bread 7", "BREAD/RECIPE/07.RCP",
         [](const fixtures::fs::path& s, const std::vector<PluQuantity>& r) {
             fixtures::WriteRecipe(s, 7, r);
         },
         [](PluQuantities& q) { LoadRecipe(7, q); }, [] { SaveRecipe(7); }}};
    const char* files[] = {"DATA/CaterPLU.DAT", "DATA/HeftyPLU.DAT", "DATA/UnitPLUs.DAT"};
    // Kinds count from 1 and the array from 0, hence kind - 1. The lambdas capture kind by value
    // because they run after this loop has ended.
    for (int kind = 1; kind <= 3; ++kind)
        tables.push_back({files[kind - 1], files[kind - 1],
                          [kind](const fixtures::fs::path& s, const std::vector<PluQuantity>& r) {
                              fixtures::WritePluQuantities(s, kind, r);
                          },
                          [kind](PluQuantities& q) { LoadPluQuantities(kind, q, false); },
                          [kind] { SavePluQuantities(kind); }});
    return tables;
}

// Runs each case through all four tables, so they must agree on duplicates, range and damaged
// input. PLU 0 and 1999 are kept, while -1, 2000 and 2500 are dropped without disturbing their
// neighbours.
TEST_F(PluLinesTest, LoadingKeepsTheLastRecordOfAPluAndSkipsPlusOutsideTheTable) {
    // Only the first 1000 records are read: the 1001st, for PLU 1001, is not.
    std::vector<PluQuantity> many;
    std::vector<std::pair<int, std::int32_t>> firstThousand;
    for (int p = 1; p <= 1001; ++p)
        many.push_back({p, 100});
    for (int p = 1; p <= 1000; ++p)
        firstThousand.emplace_back(p, 100);
    struct Case {
        std::string label;
        std::vector<PluQuantity> records;
        std::string tail;                                   // bytes after the records
        std::vector<std::pair<int, std::int32_t>> expected; // all other PLUs 0
    };
    // With 12 recorded as 50 and later as 75, the array ends with 75. The damaged end is given
    // with its length of 3, since the zero byte inside would otherwise cut the string short.
    const std::vector<Case> cases = {
        {"duplicates", {{12, 50}, {40, 100}, {12, 75}}, "", {{12, 75}, {40, 100}}},
        {"out of the table",
         {{-1, 10}, {2000, 20}, {2500, 30}, {1999, 40}, {0, 5}},
         "",
         {{1999, 40}, {0, 5}}},
        {"zero and negative quantities", {{3, 0}, {4, -250}}, "", {{4, -250}}},
        {"a damaged end", {{12, 50}}, std::string("\x0c\x00\x01", 3), {{12, 50}}},
        {"1001 records", many, "", firstThousand},
    };
    for (const QuantityTable& table : QuantityTables()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(table.label + ": " + c.label);
            table.write(store.Path(), c.records);
            // The tail has to follow the bytes the fixture wrote, so the file is read back and
            // written again whole.
            store.Write(table.file, store.Read(table.file) + c.tail);
            PluQuantities q;
            // A nonzero fill proves that loading clears the entries it has no record for; any 77
            // left over fails the comparison.
            q.fill(77);
            table.load(q);
            PluQuantities expected{};
            for (const auto& [plu, quantity] : c.expected)
                expected[static_cast<std::size_t>(plu)] = quantity;
            EXPECT_EQ(q, expected);
        }
        // A missing file must also clear the array rather than leave the earlier quantities in it.
        store.Remove(table.file);
        PluQuantities q;
        q.fill(5);
        table.load(q);
        EXPECT_EQ(q, PluQuantities{}) << table.label << ": missing file";
    }
}

// Quantities are whole hundredths, so -250 shows as -2.50. PLU 9 has quantity 0 and gets no line,
// which leaves three lines for 7, 12 and 40.
TEST_F(PluLinesTest, LinesHoldNamePluAndQuantityInPluOrder) {
    PluQuantities q{};
    q[40] = 100;
    q[12] = 50;
    q[7] = -250; // a PLU without a product name
    q[9] = 0;
    FormatPluLines(q);
    ASSERT_EQ(PluLines().Count, 3);
    EXPECT_EQ(PluLines().Line(1), PaddedName("") + "     7   -2.50");
    EXPECT_EQ(PluLines().Line(2), PaddedName("Tuna 12in") + "    12    0.50");
    EXPECT_EQ(PluLines().Line(3), PaddedName("Fountain Small") + "    40    1.00");
    // 17 characters of name, 6 up to the end of the PLU and 8 for the quantity with its leading
    // blanks make 31.
    EXPECT_EQ(PluLines().Line(2).size(), 31u);
    EXPECT_EQ(LinePlu(PluLines().Line(3)), 40);
    EXPECT_EQ(LineQuantity(PluLines().Line(1)), -250);
    EXPECT_FALSE(PluLines().Changed);
}

// Saving neither merges nor drops lines: both records of PLU 12 and the zero of PLU 40 reach the
// file. Only the reload reduces them, as the later 75 replaces 50 and the zero gives no line.
TEST_F(PluLinesTest, SavingWritesTheLinesInListOrderAndReopensAsOneLinePerPlu) {
    for (const QuantityTable& table : QuantityTables()) {
        SCOPED_TRACE(table.label);
        PluLines().Clear(PluLineLimit);
        PluLines().Append(PluQuantityLine(12, 50));
        PluLines().Append(PluQuantityLine(40, 0));
        PluLines().Append(PluQuantityLine(12, 75));
        table.save();
        EXPECT_EQ(store.Read(table.file),
                  fixtures::PluQuantityBytes({{12, 50}, {40, 0}, {12, 75}}));
        PluQuantities q{};
        table.load(q);
        FormatPluLines(q);
        ASSERT_EQ(PluLines().Count, 1);
        EXPECT_EQ(PluLines().Line(1), PaddedName("Tuna 12in") + "    12    0.75");

        // Saving an empty list must cut the three records just written, leaving a file of no
        // bytes.
        PluLines().Clear(PluLineLimit);
        table.save();
        EXPECT_EQ(store.Read(table.file), "");
    }
}

TEST_F(PluLinesTest, AQuantityTooWideForItsColumnsIsSavedUnchanged) {
    fixtures::WriteRecipe(store.Path(), 3, {{12, 1234567}, {40, -12345678}});
    PluQuantities q{};
    LoadRecipe(3, q);
    FormatPluLines(q);
    ASSERT_EQ(PluLines().Count, 2);
    // Position 24 is where the quantity's seven columns start. 12345.67 needs eight, so it is
    // marked with % and runs past the column with its digits intact, which lets the save recover
    // 1234567.
    EXPECT_EQ(PluLines().Line(1).substr(24), "%12345.67");
    SaveRecipe(3);
    EXPECT_EQ(store.Read("BREAD/RECIPE/03.RCP"),
              fixtures::PluQuantityBytes({{12, 1234567}, {40, -12345678}}));
}

// The demo store's recipes and PLU tables name a product on every line, so
// that its screens show believable data.
TEST_F(PluLinesTest, TheDemoStoreNamesEveryPluOfItsTables) {
    using namespace std::chrono;
    const auto summary = fixtures::WriteDemoStore(store.Path(), year{2026} / 12 / 22);
    // The demo store brings its own product file, so the products and names from SetUp must be
    // replaced before any line is formatted.
    LoadProducts(false);
    BuildProductNames();
    EXPECT_EQ(ProductCount(), summary.products);
    std::vector<std::pair<std::string, std::function<void(PluQuantities&)>>> tables;
    for (int bread = 1; bread <= summary.breadsInUse; ++bread)
        tables.emplace_back(RecipeFile(bread), [bread](PluQuantities& q) { LoadRecipe(bread, q); });
    for (int kind = 1; kind <= 3; ++kind)
        tables.emplace_back("kind " + std::to_string(kind),
                            [kind](PluQuantities& q) { LoadPluQuantities(kind, q, false); });
    for (const auto& [label, load] : tables) {
        SCOPED_TRACE(label);
        PluQuantities q{};
        load(q);
        FormatPluLines(q);
        // Without this check an empty table would pass, because the loop below would have nothing
        // to look at.
        EXPECT_GT(PluLines().Count, 0);
        for (int n = 1; n <= PluLines().Count; ++n)
            EXPECT_NE(PluNameColumn.Trimmed(PluLines().Line(n)), "") << PluLines().Line(n);
    }
}

// Numbers below 10 get a leading zero. The program's names use backslashes, while the tests reach
// the same files with forward slashes.
TEST(RecipeFiles, AreNamedByTheTwoDigitBreadNumber) {
    EXPECT_EQ(RecipeFile(7), "BREAD\\RECIPE\\07.RCP");
    EXPECT_EQ(RecipeFile(20), "BREAD\\RECIPE\\20.RCP");
}

} // namespace
} // namespace oak
