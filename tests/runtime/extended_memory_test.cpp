/*
 * Checks the extended memory blocks: allocation in whole kilobytes, copying elements in and out by
 * index, and the error codes that refusals leave. The tests share the state behind
 * ExtendedMemory(), which the fixture resets before and after each of them. Capacity and driver
 * flag have to be set before StartExtendedMemory, and the Start helper keeps that order. A refused
 * allocation returns block 0 and leaves its reason in XmsLastErrorCode.
 */
#include "runtime/extended_memory.h"

#include <gtest/gtest.h>

namespace oak {
namespace {

class ExtendedMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ExtendedMemory().Reset(); }
    void TearDown() override { ExtendedMemory().Reset(); }

    static void Start(std::int32_t capacityKB, bool driver = true) {
        ExtendedMemory().CapacityKB = capacityKB;
        ExtendedMemory().DriverInstalled = driver;
        bool present = false;
        StartExtendedMemory(present);
        EXPECT_EQ(present, driver);
        EXPECT_EQ(ExtendedMemory().XmsPresent, driver);
    }

    // Both results start at -1, a value no free amount can have, so a call that left them
    // untouched would be noticed.
    static std::int32_t LargestKB() {
        std::int32_t largest = -1, total = -1;
        ExtendedMemoryFree(largest, total);
        return largest;
    }
};

// 1999 elements of 64 bytes are 127936 bytes, just under 125 KB, and round up to 125. A capacity
// of 124 is therefore refused with error 7 and stays wholly free.
TEST_F(ExtendedMemoryTest, TheProductTableNeeds125Kilobytes) {
    struct Case {
        std::int32_t capacityKB;
        int block;
        int error;
    } cases[] = {{125, 1, 0}, {124, 0, 7}, {XmsDefaultCapacityKB, 1, 0}};
    for (const Case& c : cases) {
        // A success does not clear the last error, so without this reset the 7 of the second case
        // would still stand in the third.
        ExtendedMemory().Reset();
        Start(c.capacityKB);
        EXPECT_EQ(AllocateBlock(1, 1999, 64), c.block) << c.capacityKB;
        EXPECT_EQ(XmsLastErrorCode(), c.error) << c.capacityKB;
        EXPECT_EQ(LargestKB(), c.block ? c.capacityKB - 125 : c.capacityKB);
    }
}

TEST_F(ExtendedMemoryTest, ElementsAreCopiedOneByOneWithinTheBlock) {
    Start(XmsDefaultCapacityKB);
    // The bounds are given high to low; the entry must still hold 1 as first and 1999 as last
    // index.
    const int block = AllocateBlock(1999, 1, 64); // indexes ordered first
    ASSERT_EQ(block, 1);
    // Block numbers count from 1 and the table from 0, so block 1 is entry 0.
    const XmsBlockEntry& entry = ExtendedMemory().XmsBlockTable[0];
    EXPECT_EQ(entry.InUse, 1);
    EXPECT_EQ(entry.FirstIndex, 1);
    EXPECT_EQ(entry.LastIndex, 1999);
    EXPECT_EQ(entry.ElementSize, 64);

    const std::string first(64, 'A'), last(64, 'Z');
    PutElement(block, 1, first);
    PutElement(block, 1999, last);
    PutElement(block, 2, "short"); // the rest of the element is zeros
    std::string got;
    GetElement(block, 1, got);
    EXPECT_EQ(got, first);
    GetElement(block, 1999, got);
    EXPECT_EQ(got, last);
    GetElement(block, 2, got);
    EXPECT_EQ(got, "short" + std::string(59, '\0'));
    GetElement(block, 3, got);
    EXPECT_EQ(got, std::string(64, '\0'));

    // An index outside 1 to 1999 neither changes the caller's string nor writes. Element 1 is read
    // again at the end to show that the writes below it did not spill over.
    for (int index : {0, 2000, -5}) {
        std::string untouched = "keep";
        GetElement(block, index, untouched);
        EXPECT_EQ(untouched, "keep") << index;
        PutElement(block, index, last); // ignored
    }
    for (int badBlock : {0, 2, 41, -1}) {
        std::string untouched = "keep";
        GetElement(badBlock, 1, untouched);
        EXPECT_EQ(untouched, "keep") << badBlock;
    }
    GetElement(block, 1, got);
    EXPECT_EQ(got, first);
}

TEST_F(ExtendedMemoryTest, BlockLimitsAndSizesGiveTheirCodes) {
    Start(XmsDefaultCapacityKB);
    // The size must be even, so 63 is refused before any entry is taken and the loop below still
    // gets blocks 1 to 40.
    EXPECT_EQ(AllocateBlock(1, 10, 63), 0);
    EXPECT_EQ(XmsLastErrorCode(), XmsError::OddElementSize);
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(AllocateBlock(1, 10, 2), i);
    EXPECT_EQ(AllocateBlock(1, 10, 2), 0); // the 41st
    EXPECT_EQ(XmsLastErrorCode(), XmsError::TooManyBlocks);
    EXPECT_EQ(ExtendedMemory().XmsBlocksInUse, 40);
    // A released entry is taken again, and the count lets it.
    ReleaseBlock(7);
    EXPECT_EQ(AllocateBlock(1, 10, 2), 7);
    // The last error is only ever set, never cleared by a success.
    EXPECT_EQ(XmsLastErrorCode(), XmsError::TooManyBlocks);
}

TEST_F(ExtendedMemoryTest, NoDriverReportsNothingFreeAndRefusesEveryAllocation) {
    Start(XmsDefaultCapacityKB, false);
    EXPECT_EQ(XmsLastErrorCode(), XmsError::NoDriver);
    std::int32_t largest = -1, total = -1;
    ExtendedMemoryFree(largest, total);
    EXPECT_EQ(largest, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(AllocateBlock(1, 1999, 64), 0);
    EXPECT_EQ(XmsLastErrorCode(), XmsError::NotEnoughMemory);
    // Without a driver even an empty request is refused, with the code for lack of memory in place
    // of the one Start left.
    EXPECT_EQ(AllocateBlock(1, 1, 0), 0);
    EXPECT_EQ(XmsLastErrorCode(), XmsError::NotEnoughMemory);
}

TEST_F(ExtendedMemoryTest, FreeMemoryFollowsAllocationsAndReleases) {
    Start(1000);
    EXPECT_EQ(LargestKB(), 1000);
    const int a = AllocateBlock(0, 1023, 1024); // 1024 KB: too much
    EXPECT_EQ(a, 0);
    const int b = AllocateBlock(0, 99, 1024); // exactly 100 KB
    const int c = AllocateBlock(0, 0, 2);     // 2 bytes still take 1 KB
    // 1000 KB less 100 for b and 1 for c leaves 899; releasing b brings it back to 999.
    EXPECT_EQ(LargestKB(), 899);
    ReleaseBlock(b);
    // The entry is already free, so neither the free memory nor the count of blocks may move a
    // second time.
    ReleaseBlock(b); // a second release changes nothing
    EXPECT_EQ(LargestKB(), 999);
    EXPECT_EQ(ExtendedMemory().XmsBlocksInUse, 1);
    std::string got = "keep";
    GetElement(b, 0, got);
    EXPECT_EQ(got, "keep");
    ReleaseAllBlocks();
    EXPECT_EQ(LargestKB(), 1000);
    EXPECT_EQ(ExtendedMemory().XmsBlocksInUse, 0);
    EXPECT_EQ(ExtendedMemory().XmsBlockTable[std::size_t(c - 1)].InUse, 0);
    EXPECT_TRUE(ExtendedMemory().DriverBlocks.empty());
}

// -64 is even and so passes the odd size check; it is refused as lack of memory, and no entry is
// counted as used.
TEST_F(ExtendedMemoryTest, ANegativeElementSizeIsRefused) {
    Start(XmsDefaultCapacityKB);
    EXPECT_EQ(AllocateBlock(1, 10, -64), 0);
    EXPECT_EQ(XmsLastErrorCode(), XmsError::NotEnoughMemory);
    EXPECT_EQ(ExtendedMemory().XmsBlocksInUse, 0);
}

} // namespace
} // namespace oak
