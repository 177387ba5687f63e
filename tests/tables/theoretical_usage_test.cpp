/*
 * Checks how much of each bread the sales of a range of days should have used up: units sold per
 * PLU, less reversed ones, times the amount in the bread's recipe. Each test writes bread types,
 * recipes and daily journals into a temporary store and then asks for a range, both ends included.
 * TheoreticalUsage returns the sums per bread number, while AddTheoreticalUsage adds them to the
 * shared BreadDay table, which therefore has to be cleared first.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "pos/bread_day.h"
#include "support/temp_store.h"
#include "tables/bread_recipes.h"
#include "tables/bread_types.h"

namespace oak {
namespace {

using fixtures::Journal;

class TheoreticalUsageTest : public ::testing::Test {
protected:
    // The file has to be written before LoadBreadTypes, which takes the breads in use from it.
    void Breads(const std::map<int, std::string>& names) {
        fixtures::WriteBreadTypes(store.Path(), names);
        LoadBreadTypes();
    }
    void Day(const std::string& date, const Journal& journal) {
        fixtures::WriteJournal(store.Path(), date, journal);
    }
    // googletest builds a new fixture for each test, so no files carry over from one to the next.
    test::TempStore store;
};

TEST_F(TheoreticalUsageTest, HalfABreadPerUnitWithEightNetUnitsIsFourBreads) {
    Breads({{3, "Italian"}});
    fixtures::WriteRecipe(store.Path(), 3, {{12, 50}});
    // Ten sold, one ticket of two reversed: a net 8.
    Day("240105", Journal()
                      .WholeTicket({{12, 849}, {12, 849}, {12, 849}, {40, 169}})
                      .WholeTicket({{12, 849}, {12, 849}}, 0, true));
    // The first day nets 3 - 2 = 1 unit of PLU 12; with 4 and 3 more that makes 8, and 8 * 50 =
    // 400. PLU 40 is in no recipe and adds nothing.
    Day("240106", Journal().WholeTicket({{12, 849}, {12, 849}, {12, 849}, {12, 849}}));
    Day("240107", Journal().WholeTicket({{12, 849}, {12, 849}, {12, 849}}));
    ClearBreadDay();
    BreadDay()[3].TheoreticalUsage = 25; // added to, not replaced
    AddTheoreticalUsage(240105, 240107);
    for (int b = 1; b <= 20; ++b) // 25 + 400 for bread 3
        EXPECT_EQ(BreadDay()[b].TheoreticalUsage, b == 3 ? 425 : 0) << b;
}

TEST_F(TheoreticalUsageTest, EveryBreadInUseSumsItsRecipeOverThePlusSold) {
    Breads({{1, "White"}, {2, "Wheat"}, {5, "Sourdough"}});
    fixtures::WriteRecipe(store.Path(), 1, {{5, 50}, {6, 100}, {62, 250}});
    fixtures::WriteRecipe(store.Path(), 2, {{1, 50}, {12, 100}, {1500, 100}});
    fixtures::WriteRecipe(store.Path(), 4, {{5, 100}}); // bread 4 is not in use
    // Bread 5 has no recipe file.
    Day("240105", Journal()
                      .WholeTicket({{5, 529}, {5, 529}, {6, 829}, {1, 549}})
                      .WholeTicket({{62, 4499}, {-1500, 100}}) // PLU 1500 is never counted
                      .WholeTicket({{6, 829}}, 0, true));
    const BreadUsage usage = TheoreticalUsage(240105, 240105);
    // PLU 5 sold twice, PLU 6 sold once and reversed once, PLU 62 sold once: 100 + 0 + 250 = 350.
    EXPECT_EQ(usage[1], 2 * 50 + (1 - 1) * 100 + 250);
    EXPECT_EQ(usage[2], 50);
    // Its recipe would give 2 * 100 for PLU 5 if the bread were in use.
    EXPECT_EQ(usage[4], 0);
    EXPECT_EQ(usage[5], 0);
}

TEST_F(TheoreticalUsageTest, TheRangeRunsFromTheThirtiethToTheSecond) {
    Breads({{1, "White"}});
    // Each day sells its own PLU with its own power of ten, so every digit of the sum tells
    // whether one day was counted: 11110 leaves out the 29th (1) and the 3rd (100000).
    fixtures::WriteRecipe(store.Path(), 1,
                          {{29, 1}, {30, 10}, {31, 100}, {1, 1000}, {2, 10000}, {3, 100000}});
    for (const auto& [date, plu] : std::vector<std::pair<std::string, int>>{{"240129", 29},
                                                                            {"240130", 30},
                                                                            {"240131", 31},
                                                                            {"240201", 1},
                                                                            {"240202", 2},
                                                                            {"240203", 3}})
        Day(date, Journal().WholeTicket({{plu, 100}}));
    EXPECT_EQ(TheoreticalUsage(240130, 240202)[1], 11110);
}

TEST_F(TheoreticalUsageTest, ARangeEndingOnTheLastDayOf2079Ends) {
    Breads({{1, "White"}});
    fixtures::WriteRecipe(store.Path(), 1, {{1, 100}});
    Day("791231", Journal().WholeTicket({{1, 100}}));
    // Would add 200 if the range ran on past its last day.
    Day("800101", Journal().WholeTicket({{1, 100}, {1, 100}})); // 1980
    EXPECT_EQ(TheoreticalUsage(791230, 791231)[1], 100);
}

TEST_F(TheoreticalUsageTest, ABusyPluBeyondSixteenBitsOfUnitsIsCountedInFull) {
    Breads({{2, "Wheat"}});
    fixtures::WriteRecipe(store.Path(), 2, {{17, 9999}});
    Journal busy;
    busy.Ticket();
    for (int i = 0; i < 12000; ++i)
        busy.Item(17, 699);
    for (const std::string date : {"240301", "240302", "240303"})
        Day(date, busy);
    const BreadUsage usage = TheoreticalUsage(240301, 240303);
    // Three days of 12000 make 36000 units, more than the 32767 a signed 16-bit count can hold.
    EXPECT_EQ(usage[2], std::int64_t{36000} * 9999);
    ClearBreadDay();
    AddTheoreticalUsage(240301, 240303);
    EXPECT_EQ(BreadDay()[2].TheoreticalUsage, 36000 * 9999);
}

} // namespace
} // namespace oak
