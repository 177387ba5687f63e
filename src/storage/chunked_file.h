#pragma once

#include <cstddef>
#include <string>

namespace oak {

// The reading pattern shared by the journal and posted count readers: one file at a
// time per reader, opened read-only, read in chunks of whole records.

// Opens folder + name into fileNo when name is a plain file name (not empty, no
// wildcard) of an existing file, closing the reader's previous file first, and returns
// true; otherwise leaves everything as it was and returns false.
bool OpenChunkedFile(int& fileNo, const std::string& folder, const std::string& name);
// The next chunk of at most records whole records; "" at the end or with no file open.
std::string ReadChunk(int fileNo, std::size_t recordSize, std::size_t records);
void CloseChunkedFile(int& fileNo);

} // namespace oak
