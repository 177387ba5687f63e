/*
 * Checks how count and purchase files change the quantities of inventory items. The fixture writes
 * the files to a temporary store and hands each loader a lookup from item number to the field to
 * fill, with null for an item that is not in the table. Counts replace the field, while purchases
 * are added to it over a range of days.
 */
#include "pos/inventory_counts.h"

#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "pos/purchases.h"
#include "runtime/errors.h"
#include "support/temp_store.h"

namespace oak {
namespace {

// Two items of the table, 101 and 102, and the field each reader fills.
class InventoryFiles : public ::testing::Test {
protected:
    test::TempStore store;
    // Keys are item numbers right-aligned to five characters, as the loaders pass them. Lookup
    // hands out pointers into this map, which stay valid because map elements do not move.
    std::map<std::string, std::int32_t> field{{"  101", 0}, {"  102", 0}};
    std::vector<std::string> looked;
    InventoryField Lookup() {
        return [this](const std::string& number) -> std::int32_t* {
            // Noted before the search, so items outside the table are recorded too.
            looked.push_back(number);
            const auto found = field.find(number);
            return found == field.end() ? nullptr : &found->second;
        };
    }
};

TEST_F(InventoryFiles, CountsSetTheFieldsOfItemsInTheTable) {
    field["  102"] = 77;
    fixtures::WriteInventoryCounts(store.Path(), "240107",
                                   {{101, 1250}, {555, 900}, {101, 1300}, {-5, 1}});
    LoadOpeningCounts(Lookup(), "240107");
    EXPECT_EQ(field["  101"], 1300); // the later record of the item counts
    EXPECT_EQ(field["  102"], 77);   // no record: the value stays
    EXPECT_EQ(looked, (std::vector<std::string>{"  101", "  555", "  101", "   -5"}));

    // Without a file nothing changes.
    LoadClosingCounts(Lookup(), "240114");
    EXPECT_EQ(field["  101"], 1300);
}

TEST_F(InventoryFiles, CountsAreReadInPiecesOfWholeRecords) {
    // Item 101 comes last, after 450 other records, so its value arrives only if every piece is
    // read. The partial record at the end makes no lookup: 450 + 1 = 451.
    std::vector<fixtures::ItemQuantity> counts(450, {102, 1});
    counts.push_back({101, 4242});
    store.Write("INV/240114.CNT", fixtures::InventoryCountBytes(counts) + "\x65\x00");
    LoadClosingCounts(Lookup(), "240114");
    EXPECT_EQ(field["  101"], 4242);
    EXPECT_EQ(looked.size(), 451u);
}

TEST_F(InventoryFiles, PurchasesAddEveryDayOfTheRangeAcrossTheCentury) {
    const std::vector<std::string> days = {"991230", "991231", "000101", "000102"};
    std::int32_t quantity = 1;
    for (const auto& day : days) {
        fixtures::WritePurchases(
            store.Path(), day, {{1, 101, 5000}, {2, 101, quantity}, {3, 101, 7000}, {2, 555, 100}});
        // Each day has its own decimal place, so 1 + 10 + 100 + 1000 = 1111 shows that each day
        // was added once. The 5000 and 7000 in records of other kinds must stay out.
        quantity *= 10;
    }
    fixtures::WritePurchases(store.Path(), "991229", {{2, 101, 90000}});
    fixtures::WritePurchases(store.Path(), "000103", {{2, 101, 90000}});
    std::vector<std::int32_t> before;
    LoadPurchases(
        [&](const std::string& number) -> std::int32_t* {
            if (number != "  101") return nullptr;
            before.push_back(field["  101"]);
            return &field["  101"];
        },
        "991230", "000102");
    EXPECT_EQ(field["  101"], 1111);
    // Read day by day in date order, each day once: 991231 steps to 000101.
    EXPECT_EQ(before, (std::vector<std::int32_t>{0, 1, 11, 111}));
}

TEST_F(InventoryFiles, PurchasesEndAtTheLastDayTwoDigitYearsCanName) {
    fixtures::WritePurchases(store.Path(), "791231", {{2, 102, 5}});
    // Reading on past 791231 would add this 100 and give 105.
    fixtures::WritePurchases(store.Path(), "800101", {{2, 102, 100}});
    LoadPurchases(Lookup(), "791230", "791231");
    EXPECT_EQ(field["  102"], 5);
}

TEST_F(InventoryFiles, APurchaseTotalPastThirtyTwoBitsIsAnOverflowNotAWrappedFigure) {
    fixtures::WritePurchases(store.Path(), "240108", {{2, 101, INT32_MAX}, {2, 101, 1}});
    try {
        LoadPurchases(Lookup(), "240108", "240108");
        FAIL() << "the total wrapped";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number, 6);
    }
    // The sum is checked before it is stored, so the field keeps the last total that fitted.
    EXPECT_EQ(field["  101"], INT32_MAX);

    fixtures::WritePurchases(store.Path(), "240109", {{2, 102, INT32_MIN}, {2, 102, 5}});
    LoadPurchases(Lookup(), "240109", "240109");
    EXPECT_EQ(field["  102"], INT32_MIN + 5);
}

} // namespace
} // namespace oak
