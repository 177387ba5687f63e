#include "storage/chunked_file.h"

#include "storage/data_files.h"

namespace oak {

bool OpenChunkedFile(int& fileNo, const std::string& folder, const std::string& name) {
    // A wildcard would make the existence test match files that cannot be opened by name.
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
    if (!FileExists(folder + name)) return false;
    CloseChunkedFile(fileNo);
    fileNo = OpenDataFile(folder + name, "BR");
    return true;
}

std::string ReadChunk(int fileNo, std::size_t recordSize, std::size_t records) {
    if (fileNo == 0) return {};
    std::string chunk = ReadBytes(fileNo, recordSize * records);
    DropPartialRecord(chunk, recordSize);
    return chunk;
}

void CloseChunkedFile(int& fileNo) {
    if (fileNo == 0) return;
    CloseDataFile(fileNo);
    fileNo = 0;
}

} // namespace oak
