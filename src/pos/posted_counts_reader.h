#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/chunked_file.h"

namespace oak {

// Chunked reader of the posted bread count files BREAD\YYMMDD.BRD: 7-byte records of
// count kind (1 start, 2 baked, 3 thrown out, 4 free, 5 ending), bread number and count
// in hundredths. It keeps a file of its own, so it can be open beside a journal.
struct PostedCountRecord {
    std::uint8_t Kind = 0;
    std::int16_t Bread = 0;
    std::int32_t Count = 0; // hundredths of a bread
};

inline constexpr std::size_t PostedCountRecordSize = 7;
inline constexpr std::size_t PostedCountChunkRecords = 1142;
inline constexpr std::size_t PostedCountChunkBytes =
    PostedCountRecordSize * PostedCountChunkRecords;

// Record index (0-based) of a chunk; fields past the end of chunk read as 0.
PostedCountRecord DecodePostedCount(std::string_view chunk, std::size_t index);
// The record whose 7 bytes start at at (the caller has checked they are there).
inline PostedCountRecord PostedCountAt(const char* at) {
    return {static_cast<std::uint8_t>(*at), LoadInt16(at + 1), LoadInt32(at + 3)};
}
inline std::size_t PostedCountRecordCount(std::string_view chunk) {
    return chunk.size() / PostedCountRecordSize;
}

// The one open posted count file (fileNo 0: none).
struct BreadDayFileState : ChunkedFile {
    void Reset() { *this = BreadDayFileState{}; }
};
BreadDayFileState& BreadDayFile();

// Opens BREAD\ + name (such as "240105.BRD") read-only when name is not empty and the
// file exists, closing any posted count file still open first; otherwise does nothing.
void OpenBreadDay(const std::string& name);
// The next 1142 whole records, fewer at the end; "" at the end or with no file open.
std::string ReadBreadDayChunk();
// The same chunk without a copy, valid until the file is read again or closed.
std::string_view NextBreadDayChunk();
void CloseBreadDay();

} // namespace oak
