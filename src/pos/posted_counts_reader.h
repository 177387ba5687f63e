#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

PostedCountRecord DecodePostedCount(std::string_view chunk, std::size_t index);
inline std::size_t PostedCountRecordCount(std::string_view chunk) {
    return chunk.size() / PostedCountRecordSize;
}

struct BreadDayFileState {
    int fileNo = 0; // 0: no posted count file open
    void Reset() { *this = BreadDayFileState{}; }
};
BreadDayFileState& BreadDayFile();

// Opens BREAD\ + name (such as "240105.BRD") read-only when name is not empty and the
// file exists, closing any posted count file still open first; otherwise does nothing.
void OpenBreadDay(const std::string& name);
// The next 1142 whole records, fewer at the end; "" at the end or with no file open.
std::string ReadBreadDayChunk();
void CloseBreadDay();

} // namespace oak
