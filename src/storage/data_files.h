#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace oak {

// The data-file access layer. Every data file of the store is opened here;
// a sharing or lock conflict is waited out, any other failure is fatal.

// Opens name (a DOS path relative to the working directory, e.g.
// "BREAD\\Breads.DAT") in one of the modes "BR", "BW", "B", "I", "O", "A" and
// returns its file number. Returns only when the file is open.
int OpenDataFile(const std::string& name, const std::string& mode);
void CloseDataFile(int fileNo);

// True when a directory search for name (wildcards allowed) finds an
// ordinary file.
bool FileExists(const std::string& name);
// True when a search for path (no trailing backslash) finds a directory or a
// file of that name.
bool DirExists(const std::string& path);
// Exactly n characters: s cut to n or filled up with blanks.
std::string PadRight(const std::string& s, int n);

// Byte access to a file opened through this layer.
std::string ReadBytes(int fileNo, std::size_t count); // fewer at end of file
// Reads up to count bytes into data, returns how many (fewer at end of file).
std::size_t ReadBytesInto(int fileNo, char* data, std::size_t count);
void WriteBytes(int fileNo, std::string_view bytes); // empty: cut the file here
// Returns once what was written to the file is on the disk.
void FlushDataFile(int fileNo);
// Returns once the files made or deleted in directory ("BREAD\\") are on the disk.
void FlushDirectory(const std::string& directory);
void SeekFile(int fileNo, std::int64_t position);
std::int64_t FilePosition(int fileNo);
std::int64_t FileLength(int fileNo);
// Makes what was written to the file durable before the caller goes on.
void CommitFile(int fileNo);

// The registry of open files, "|" + number(2) + " - " + mode(2) + " : " + name
// per file, in order of opening.
const std::string& OpenFileList();

// Whole-table conventions of every binary table of the store.
// Reads up to maxBytes of name ("" when the file does not exist).
std::string ReadWholeTable(const std::string& name, std::size_t maxBytes);
// Only a damaged file ends in part of a record: that fragment is no record.
// Cuts it off bytes (record size 0: nothing is a whole record).
void DropPartialRecord(std::string& bytes, std::size_t recordSize);
// Reads up to maxRecords whole records of recordSize bytes; a short last record
// is dropped, as the chunked reader does, so it never comes back as a record
// that is then saved.
std::string ReadWholeRecords(const std::string& name, std::size_t recordSize,
                             std::size_t maxRecords);
// Rewrites name with bytes and cuts it off after them.
void WriteWholeTable(const std::string& name, std::string_view bytes);

// Open errors that are waited out (sharing and lock conflicts among them).
inline constexpr std::array<int, 4> RetryableOpenErrors{51, 57, 70, 75};
bool IsRetryableOpenError(int number);
// Silent tries before the "Lock Retry" window shows, and the wait between tries.
constexpr int SilentOpenRetries = 6;
constexpr int OpenRetryWaitMs = 800;

// How a wait for a lock is shown to the user: from the seventh try on, Show is told
// "retry N on name" before each wait (true when it showed something) and Hide after
// it. The shell installs a window; without one the waits are silent.
struct LockRetryNotice {
    std::function<bool(std::int64_t tries, const std::string& name)> Show;
    std::function<void()> Hide;
};
LockRetryNotice& LockRetryNotices();

// Names (as spelled on disk) of the ordinary files a search for pattern finds, sorted.
std::vector<std::string> FindFileNames(const std::string& pattern);
// Deletes every ordinary file that matches pattern.
void DeleteFiles(const std::string& pattern);

// The files open through this layer.
struct DataFileState {
    std::map<int, int> handles; // file number -> system handle
    std::string openFileList;
    // Closes every file still open and forgets them.
    void Reset();
};
DataFileState& DataFiles();

// Little-endian integers of the binary files. A read past the end of bytes gives 0; a
// put past the end extends bytes with zeros.
std::int16_t GetInt16(std::string_view bytes, std::size_t offset);
std::int32_t GetInt32(std::string_view bytes, std::size_t offset);
void PutInt16(std::string& bytes, std::size_t offset, std::int16_t value);
void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value);
std::string Int16Bytes(std::int16_t value);
std::string Int32Bytes(std::int32_t value);

} // namespace oak
