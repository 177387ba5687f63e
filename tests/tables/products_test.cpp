/*
 * Checks how product records become a table in extended memory, indexed by PLU, and then a list of
 * blank-padded names. Extended memory has to be started before LoadProducts, and BuildProductNames
 * has to follow each load for the list to match the table. The cases cover range, duplicates,
 * reading in chunks, repeated loads and the end of the program when the memory can't be had.
 */
#include "tables/products.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/fixtures.h"
#include "runtime/errors.h"
#include "runtime/extended_memory.h"
#include "support/headless_screen.h"
#include "support/product_names.h"
#include "support/temp_store.h"
#include "toolkit/keys.h"

namespace oak {
namespace {

using test::PaddedName;

class ProductsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bool present = false;
        StartExtendedMemory(present);
    }

    // Goes the whole way from records to name list. A second call in the same test replaces the
    // file and the table, which the reload test relies on.
    void Load(const std::vector<fixtures::Product>& products) {
        fixtures::WriteProducts(store.Path(), products);
        LoadProducts(false);
        BuildProductNames();
    }

    test::TempStore store;
};

// The records are out of PLU order on purpose: the PLU in the record decides the place, not its
// position in the file. The list has no entry for PLU 0, so PLU n is at index n - 1.
TEST_F(ProductsTest, RecordsLoadAtTheirPluAndOthersAreBlank) {
    Load({{1, "Turkey 6in"}, {1999, "Last Product"}, {40, "Fountain Small"}});
    EXPECT_EQ(ProductName(1), PaddedName("Turkey 6in"));
    EXPECT_EQ(ProductName(40), PaddedName("Fountain Small"));
    EXPECT_EQ(ProductName(1999), PaddedName("Last Product"));
    EXPECT_EQ(ProductName(2), PaddedName(""));
    EXPECT_EQ(ProductCount(), 3);
    ASSERT_EQ(ProductNames().size(), 1999u);
    EXPECT_EQ(ProductNames()[0], PaddedName("Turkey 6in")); // item 1 is PLU 1
    EXPECT_EQ(ProductNames()[1998], PaddedName("Last Product"));
}

// PLU 0 is skipped here, although the quantity tables accept it. Name 3 must stay blank, so -3 may
// not land there with its sign lost.
TEST_F(ProductsTest, RecordsForPlusOutsideTheTableAreSkipped) {
    Load({{0, "Zero"}, {5, "Five"}, {2500, "Too High"}, {-3, "Negative"}, {6, "Six"}});
    EXPECT_EQ(ProductName(5), PaddedName("Five"));
    EXPECT_EQ(ProductName(6), PaddedName("Six"));
    EXPECT_EQ(ProductName(3), PaddedName(""));
    EXPECT_EQ(ProductCount(), 2);
    // Looks through the whole list so that a skipped record can't turn up under some other PLU.
    for (const std::string& name : ProductNames())
        EXPECT_TRUE(name == PaddedName("") || name == PaddedName("Five") ||
                    name == PaddedName("Six"))
            << name;
}

TEST_F(ProductsTest, TheWholeFileIsReadAcrossChunksAndTheLastRecordOfAPluCounts) {
    std::vector<fixtures::Product> products;
    for (int p = 1; p <= 300; ++p) // more than two chunks of 121 records
        products.push_back({p, "Item " + std::to_string(p)});
    // PLU 7 now has records 7 and 301, in different chunks. The count stays 300 because it counts
    // products, not records.
    products.push_back({7, "Seven Again"});
    fixtures::WriteProducts(store.Path(), products);
    // A damaged end: part of a record.
    store.Write("Product.DAT", store.Read("Product.DAT") + std::string("\x09\x00Half", 6));
    LoadProducts(false);
    BuildProductNames();
    EXPECT_EQ(ProductCount(), 300);
    // 121 ends the first chunk and 122 starts the second, so a slip at the boundary would show
    // here.
    EXPECT_EQ(ProductName(121), PaddedName("Item 121"));
    EXPECT_EQ(ProductName(122), PaddedName("Item 122"));
    EXPECT_EQ(ProductName(300), PaddedName("Item 300"));
    EXPECT_EQ(ProductName(7), PaddedName("Seven Again"));
    // The partial record at the end starts with the byte 9; taking it as a record would spoil this
    // name.
    EXPECT_EQ(ProductName(9), PaddedName("Item 9"));
}

TEST_F(ProductsTest, WithoutAFileEveryNameIsBlank) {
    LoadProducts(true);
    BuildProductNames();
    EXPECT_EQ(ProductCount(), 0);
    EXPECT_EQ(ProductName(1), PaddedName(""));
    EXPECT_EQ(ProductName(1999), PaddedName(""));
}

TEST_F(ProductsTest, LaterLoadsRefillTheOneBlock) {
    Load({{1, "Turkey"}, {2, "Ham"}});
    ASSERT_EQ(ExtendedMemory().XmsBlocksInUse, 1);
    // A reload must keep this same block. Allocating anew each time would use up the blocks, and
    // PLU 1 turning blank shows that the old contents are cleared.
    const int block = Products().Block;
    Load({{2, "Ham & Swiss"}});
    EXPECT_EQ(ExtendedMemory().XmsBlocksInUse, 1);
    EXPECT_EQ(Products().Block, block);
    EXPECT_EQ(ProductName(1), PaddedName(""));
    EXPECT_EQ(ProductName(2), PaddedName("Ham & Swiss"));
    EXPECT_EQ(ProductCount(), 1);
    store.Remove("Product.DAT");
    Load({});
    EXPECT_EQ(ProductCount(), 0);
}

// The cut falls inside "than", after 17 characters. No padding is left to add.
TEST_F(ProductsTest, TheNameIsTheFirstSeventeenBytesOfTheRecord) {
    Load({{12, "A name longer than seventeen"}});
    EXPECT_EQ(ProductName(12), "A name longer tha");
}

TEST_F(ProductsTest, WithoutExtendedMemoryTheLoadEndsTheProgram) {
    struct Case {
        std::string label;
        bool driver;
        std::int32_t capacityKB;
    };
    const std::vector<Case> cases = {{"no driver", false, XmsDefaultCapacityKB},
                                     {"too little memory", true, 124}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp has already started extended memory, so the state is reset first. The driver and
        // capacity must be set before StartExtendedMemory runs again.
        test::TempStore::ResetProgramState();
        ExtendedMemory().DriverInstalled = c.driver;
        ExtendedMemory().CapacityKB = c.capacityKB;
        bool present = false;
        StartExtendedMemory(present);
        test::HeadlessScreen screen;
        // The key is queued in advance because the error message waits for one before the program
        // ends. No keys left over shows that the message did wait.
        screen.Press(Key::Esc);
        EXPECT_THROW(LoadProducts(false), ProgramEnd);
        EXPECT_EQ(screen.KeysLeft(), 0u);
        // Find gives row 0 when the text is not on the screen.
        EXPECT_NE(screen.Find("Out of *XMS* Memory!").first, 0);
        EXPECT_NE(screen.Find("Details: Load Product.DAT").first, 0);
    }
}

} // namespace
} // namespace oak
