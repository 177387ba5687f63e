#include "runtime/extended_memory.h"
#include "runtime/program_state.h"

#include <algorithm>
#include <cstdlib>

namespace oak {

namespace {

constexpr std::int64_t BytesPerKB = 1024;

// Gives nullptr for a number outside the table and for a free entry, which is how put, get and
// release come to ignore such blocks.
XmsBlockEntry* EntryOf(int block) {
    if (block < 1 || block > XmsMaxBlocks) return nullptr;
    XmsBlockEntry& entry = ExtendedMemory().XmsBlockTable[std::size_t(block - 1)];
    return entry.InUse ? &entry : nullptr;
}

ExtendedMemoryState::DriverBlock* DriverBlockOf(std::uint16_t handle) {
    for (auto& driverBlock : ExtendedMemory().DriverBlocks) {
        if (driverBlock.handle == handle) return &driverBlock;
    }
    return nullptr;
}

// The driver's allocate call: a handle, or 0 when it refuses.
std::uint16_t DriverAllocate(std::int32_t kilobytes) {
    ExtendedMemoryState& xms = ExtendedMemory();
    if (!xms.XmsPresent) return 0;
    std::int32_t largest = 0, total = 0;
    ExtendedMemoryFree(largest, total);
    if (kilobytes > largest) return 0;
    // Handle 0 means refusal and is skipped, as is a handle still held. The 16-bit counter wraps
    // from 65535 to 0, so old numbers come round again.
    std::uint16_t handle = xms.NextHandle;
    while (handle == 0 || DriverBlockOf(handle) != nullptr)
        ++handle;
    xms.NextHandle = std::uint16_t(handle + 1);
    xms.DriverBlocks.push_back(
        {handle, kilobytes, std::vector<std::uint8_t>(std::size_t(kilobytes) * BytesPerKB)});
    return handle;
}

void DriverFree(std::uint16_t handle) {
    auto& blocks = ExtendedMemory().DriverBlocks;
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                [&](const auto& block) { return block.handle == handle; }),
                 blocks.end());
}

// Where the element lives in the driver's memory, or nullptr when the copy is ignored.
std::uint8_t* ElementAddress(int block, int index, std::int32_t& size) {
    const XmsBlockEntry* entry = EntryOf(block);
    if (entry == nullptr || index < entry->FirstIndex || index > entry->LastIndex) return nullptr;
    auto* driverBlock = DriverBlockOf(entry->Handle);
    if (driverBlock == nullptr) return nullptr;
    const std::int64_t offset = std::int64_t(index - entry->FirstIndex) * entry->ElementSize;
    size = entry->ElementSize;
    // With FirstIndex 5 and elements of 30 bytes, index 7 starts at offset 60 and needs a buffer
    // of at least 90 bytes.
    if (offset + size > std::int64_t(driverBlock->bytes.size())) return nullptr;
    return driverBlock->bytes.data() + offset;
}

} // namespace

ExtendedMemoryState& ExtendedMemory() {
    return ProgramState<ExtendedMemoryState>();
}

void StartExtendedMemory(bool& present) {
    ExtendedMemoryState& xms = ExtendedMemory();
    if (xms.DriverInstalled) {
        xms.XmsPresent = true;
        present = true;
    } else {
        xms.XmsLastError = XmsError::NoDriver;
    }
    // The state was created above, before this registration, so at exit the handler runs while the
    // state still exists. The static makes repeated starts register it once.
    static const bool releaseRegistered = std::atexit(ReleaseAllBlocks) == 0;
    (void)releaseRegistered;
}

void ExtendedMemoryFree(std::int32_t& largestKB, std::int32_t& totalKB) {
    ExtendedMemoryState& xms = ExtendedMemory();
    if (!xms.XmsPresent) {
        xms.XmsLastError = XmsError::NoDriver;
        largestKB = 0;
        totalKB = 0;
        return;
    }
    std::int64_t used = 0;
    for (const auto& block : xms.DriverBlocks)
        used += block.kilobytes;
    // A capacity set below what is already in use gives 0 rather than a negative figure.
    totalKB = std::int32_t(std::max<std::int64_t>(xms.CapacityKB - used, 0));
    largestKB = totalKB;
}

int AllocateBlock(std::int16_t firstIndex, std::int16_t lastIndex, std::int32_t elementSize) {
    ExtendedMemoryState& xms = ExtendedMemory();
    if (xms.XmsBlocksInUse >= XmsMaxBlocks) {
        xms.XmsLastError = XmsError::TooManyBlocks;
        return 0;
    }
    if (elementSize % 2 != 0) {
        xms.XmsLastError = XmsError::OddElementSize;
        return 0;
    }
    const std::int16_t low = std::min(firstIndex, lastIndex);
    const std::int16_t high = std::max(firstIndex, lastIndex);
    // Both bounds count, so 1 to 100 is 100 elements. At 30 bytes each that is 3000 bytes, and
    // (3000 + 1023) / 1024 rounds up to 3 KB. The 64-bit arithmetic keeps the product from
    // overflowing.
    const std::int64_t elements = std::int64_t(high) - low + 1;
    const std::int64_t neededKB =
        (std::int64_t(elementSize) * elements + BytesPerKB - 1) / BytesPerKB;
    std::int32_t largest = 0, total = 0;
    // Without a driver this gives 0 and sets NoDriver, which NotEnoughMemory then replaces.
    ExtendedMemoryFree(largest, total);
    if (elementSize < 0 || neededKB > largest) {
        xms.XmsLastError = XmsError::NotEnoughMemory;
        return 0;
    }
    const std::uint16_t handle = DriverAllocate(std::int32_t(neededKB));
    if (handle == 0) {
        xms.XmsLastError = XmsError::NotEnoughMemory;
        return 0;
    }
    for (std::size_t i = 0; i < xms.XmsBlockTable.size(); ++i) {
        XmsBlockEntry& entry = xms.XmsBlockTable[i];
        if (entry.InUse) continue;
        entry = {1, handle, low, high, elementSize};
        ++xms.XmsBlocksInUse;
        return int(i) + 1;
    }
    // Gives the buffer back, since no table entry holds its handle.
    DriverFree(handle);
    xms.XmsLastError = XmsError::TooManyBlocks;
    return 0;
}

void PutElement(int block, int index, std::string_view variable) {
    std::int32_t size = 0;
    std::uint8_t* element = ElementAddress(block, index, size);
    if (element == nullptr) return;
    const std::size_t copied = std::min<std::size_t>(variable.size(), std::size_t(size));
    std::copy_n(variable.data(), copied, element);
    std::fill(element + copied, element + size, std::uint8_t(0));
}

void GetElement(int block, int index, std::string& variable) {
    std::int32_t size = 0;
    const std::uint8_t* element = ElementAddress(block, index, size);
    if (element == nullptr) return;
    variable.assign(reinterpret_cast<const char*>(element), std::size_t(size));
}

void ReleaseBlock(int block) {
    XmsBlockEntry* entry = EntryOf(block);
    if (entry == nullptr) return;
    // A second release finds the entry free and stops above, so XmsBlocksInUse is lowered once per
    // allocation.
    entry->InUse = 0;
    DriverFree(entry->Handle);
    --ExtendedMemory().XmsBlocksInUse;
}

int XmsLastErrorCode() {
    return ExtendedMemory().XmsLastError;
}

void ReleaseAllBlocks() {
    for (int block = 1; block <= XmsMaxBlocks; ++block)
        ReleaseBlock(block);
}

} // namespace oak
