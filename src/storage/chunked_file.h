#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oak {

// The reading pattern shared by the journal and posted count readers: one file at a
// time per reader, opened read-only, handed out in chunks of whole records. The file is
// read ahead in blocks of several chunks into one buffer that the reader keeps for every
// file it opens; the open holds off writers, so what is read ahead stays current.
struct ChunkedFile {
    int fileNo = 0; // 0: no file open
    std::vector<char> block;
    std::size_t next = 0; // block[next, filled) holds the whole records not yet handed out
    std::size_t filled = 0;
    bool atEnd = false; // the last read reached the end of the file
};

// Chunks a block holds.
inline constexpr std::size_t ChunksPerBlock = 8;

// Opens folder + name into file when name is a plain file name (not empty, no
// wildcard) of an existing file, closing the reader's previous file first, and returns
// true; otherwise leaves everything as it was and returns false.
bool OpenChunkedFile(ChunkedFile& file, const std::string& folder, const std::string& name);
// The next chunk of at most records whole records, valid until the next call; empty at
// the end or with no file open. A fragment shorter than a record at the end of a
// damaged file is no record and is left out.
std::string_view NextChunk(ChunkedFile& file, std::size_t recordSize, std::size_t records);
// The same chunk as text of its own.
inline std::string ReadChunk(ChunkedFile& file, std::size_t recordSize, std::size_t records) {
    return std::string(NextChunk(file, recordSize, records));
}
void CloseChunkedFile(ChunkedFile& file);

// Little-endian integers of a record whose bytes the caller has checked are there (a
// chunk holds its records whole).
inline std::int16_t LoadInt16(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}
inline std::int32_t LoadInt32(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                                     (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24));
}

} // namespace oak
