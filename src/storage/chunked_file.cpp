#include "storage/chunked_file.h"

#include <algorithm>

#include "storage/data_files.h"

namespace oak {

namespace {

// Reads the next block of whole records; false when none is left.
bool FillBlock(ChunkedFile& file, std::size_t recordSize, std::size_t records) {
    if (file.atEnd) return false;
    const std::size_t blockBytes = recordSize * records * ChunksPerBlock;
    if (file.block.size() < blockBytes) file.block.resize(blockBytes);
    const std::size_t got = ReadBytesInto(file.fileNo, file.block.data(), blockBytes);
    file.atEnd = got < blockBytes;
    file.next = 0;
    file.filled = got - got % recordSize;
    return file.filled > 0;
}

} // namespace

bool OpenChunkedFile(ChunkedFile& file, const std::string& folder, const std::string& name) {
    // A wildcard or a NUL is part of no file name.
    if (name.empty() || name.find_first_of(std::string("*?\0", 3)) != std::string::npos)
        return false;
    // A hidden name (a leading ".") is no file to the folder search, nor here.
    if (name.front() == '.' || name.find("\\.") != std::string::npos) return false;
    const int fileNo = OpenDataFileIfPresent(folder + name, "BR");
    if (fileNo == 0) return false;
    CloseChunkedFile(file);
    file.fileNo = fileNo;
    return true;
}

std::string_view NextChunk(ChunkedFile& file, std::size_t recordSize, std::size_t records) {
    if (file.fileNo == 0) return {};
    if (file.next == file.filled && !FillBlock(file, recordSize, records)) return {};
    const std::size_t bytes = std::min(recordSize * records, file.filled - file.next);
    const std::string_view chunk(file.block.data() + file.next, bytes);
    file.next += bytes;
    return chunk;
}

void CloseChunkedFile(ChunkedFile& file) {
    if (file.fileNo == 0) return;
    CloseDataFile(file.fileNo);
    file.fileNo = 0;
    file.next = file.filled = 0;
    file.atEnd = false;
}

} // namespace oak
