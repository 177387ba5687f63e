/*
 * Loads a file of 16-bit PLU numbers into table lines in either of two layouts, writes such lines
 * back, and compares both directions with expected text and bytes. The product table is set up
 * first, because the first layout joins a PLU with its product's name. The file's order and its
 * repeats carry through loading and saving, while numbers outside 0 to 1999 drop out on loading.
 */
#include "tables/sub_plus.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "runtime/extended_memory.h"
#include "support/temp_store.h"
#include "tables/products.h"

namespace oak {
namespace {

const std::string SubPlusPath = "DATA/SubPLUs.DAT";

// name (17), two blanks, the PLU in four.
std::string Line(const std::string& name, const std::string& plu) {
    return fixtures::Padded(name, 17) + "  " + plu;
}

class SubPlusTest : public ::testing::Test {
protected:
    void SetUp() override {
        bool present = false;
        StartExtendedMemory(present);
        fixtures::WriteProducts(store.Path(), {{1, "Turkey 6in"}, {2, "Turkey 12in"}});
        LoadProducts(false);
        BuildProductNames();
    }
    test::TempStore store;
};

TEST_F(SubPlusTest, LoadingBuildsTheLinesOfEitherModeInFileOrder) {
    std::vector<std::int32_t> full(2000, 5); // only 1999 are read
    full.back() = 6;
    struct Case {
        std::string label;
        std::vector<std::int32_t> plus;
        std::string tail;
        std::vector<std::string> display;
        std::vector<std::string> pluOnly;
    };
    // Mode 1 gives name and PLU, mode 2 the PLU alone. Of -4, 2000, 0 and 1999 the last two stay,
    // with a blank name because SetUp has no such products. The single byte added at the end is
    // half a number and yields no line.
    const std::vector<Case> cases = {
        {"in order of entry, twice kept",
         {2, 1, 2},
         "",
         {Line("Turkey 12in", "   2"), Line("Turkey 6in", "   1"), Line("Turkey 12in", "   2")},
         {"   2", "   1", "   2"}},
        {"outside the table",
         {-4, 2000, 0, 1999},
         "\x07",
         {Line("", "   0"), Line("", "1999")},
         {"   0", "1999"}},
        {"none", {}, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fixtures::WriteSubPlus(store.Path(), c.plus);
        store.Write(SubPlusPath, store.Read(SubPlusPath) + c.tail);
        for (int mode : {1, 2}) {
            TableLines lines;
            LoadSubPlus(mode, lines, false);
            const auto& expected = mode == 1 ? c.display : c.pluOnly;
            ASSERT_EQ(lines.Count, static_cast<int>(expected.size())) << mode;
            for (int n = 1; n <= lines.Count; ++n)
                EXPECT_EQ(lines.Line(n), expected[static_cast<std::size_t>(n - 1)]) << mode;
        }
    }
    fixtures::WriteSubPlus(store.Path(), full);
    TableLines lines;
    LoadSubPlus(1, lines, false);
    EXPECT_EQ(lines.Count, 1999);
    EXPECT_EQ(lines.Line(1999).substr(19), "   5");
}

TEST_F(SubPlusTest, SavingWritesThePlusInListOrder) {
    TableLines lines;
    fixtures::WriteSubPlus(store.Path(), {2, 1, 2, 1999});
    LoadSubPlus(1, lines, false);
    // Dropping the second line takes out PLU 1, so the two entries of PLU 2 now stand together and
    // must both be written.
    lines.Remove(2);
    SaveSubPlus(lines);
    EXPECT_EQ(store.Read(SubPlusPath), fixtures::Int16ListBytes({2, 2, 1999}));
    lines.Clear(MaxSubPlus);
    SaveSubPlus(lines);
    EXPECT_EQ(store.Read(SubPlusPath), "");
}

} // namespace
} // namespace oak
