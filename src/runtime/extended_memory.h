#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oak {

// The extended-memory store: numbered blocks of fixed-size elements, copied element by
// element to and from program variables. It is kept in the program's own memory; its
// capacity stands for the memory the driver would offer.

constexpr int XmsMaxBlocks = 40;
constexpr std::int32_t XmsDefaultCapacityKB = 64 * 1024;

// XmsLastError codes.
namespace XmsError {
constexpr int NoDriver = 1;
constexpr int TooManyBlocks = 5;
constexpr int OddElementSize = 6;
constexpr int NotEnoughMemory = 7;
} // namespace XmsError

struct XmsBlockEntry {
    std::uint8_t InUse = 0;
    std::uint16_t Handle = 0;
    std::int16_t FirstIndex = 0;
    std::int16_t LastIndex = 0;
    std::int32_t ElementSize = 0;
};

struct ExtendedMemoryState {
    // Settings standing for the machine: whether a driver is installed and how many
    // kilobytes it manages. Tests change them before StartExtendedMemory.
    bool DriverInstalled = true;
    std::int32_t CapacityKB = XmsDefaultCapacityKB;

    bool XmsPresent = false;
    int XmsLastError = 0; // only ever set, never reset to 0
    int XmsBlocksInUse = 0;
    std::array<XmsBlockEntry, XmsMaxBlocks> XmsBlockTable{}; // entry n is block n + 1

    // The driver's memory: one buffer per handle in use, and its size in kilobytes.
    struct DriverBlock {
        std::uint16_t handle = 0;
        std::int32_t kilobytes = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<DriverBlock> DriverBlocks;
    std::uint16_t NextHandle = 1;

    void Reset() { *this = ExtendedMemoryState{}; }
};
ExtendedMemoryState& ExtendedMemory();

// Detects the driver (present is set only when it is there) and arranges that every
// block still held is released when the program ends.
void StartExtendedMemory(bool& present);
// Largest free block and total free memory in kilobytes; both 0 without a driver.
void ExtendedMemoryFree(std::int32_t& largestKB, std::int32_t& totalKB);
// Block number 1..40, or 0 with XmsLastError set.
int AllocateBlock(std::int16_t firstIndex, std::int16_t lastIndex, std::int32_t elementSize);
// Copies one element (ElementSize bytes) between a variable and the block. A block not in
// use or an index outside it is ignored; a get then leaves the variable unchanged. A put
// of a shorter variable fills the rest of the element with zero bytes.
void PutElement(int block, int index, std::string_view variable);
void GetElement(int block, int index, std::string& variable);
void ReleaseBlock(int block);
int XmsLastErrorCode();
// Releases every block still in use (entries 1 to 40 in order); runs at every program end.
void ReleaseAllBlocks();

} // namespace oak
