#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace oak {

// The data-file access layer. Every data file of the store is opened here;
// a sharing or lock conflict is waited out, any other failure is fatal.

// Opens name (a DOS path relative to the working directory, e.g.
// "BREAD\\Breads.DAT") in one of the modes "BR", "BW", "B", "I", "O", "A" and
// returns its file number. Returns only when the file is open.
int OpenDataFile(const std::string& name, const std::string& mode);
// OpenDataFile of a file that may not be there: 0, and nothing created or opened, when
// name is no ordinary file (missing, a folder, a name no file can have); a read mode
// ("BR", "I") is expected.
// Saves the separate existence test, and the time between the test and the open.
int OpenDataFileIfPresent(const std::string& name, const std::string& mode);
void CloseDataFile(int fileNo);
// OpenDataFile that hands a failure back instead of ending the program: 0 with fileNo
// set, or the error number. A lock held by another program is waited out as
// OpenDataFile does when waitForLock is true (a wait the user leaves with Esc ends
// the program as there), and refused at once with 70 when it is false.
int TryOpenDataFile(const std::string& name, const std::string& mode, bool waitForLock,
                    int& fileNo);
// True when name still stands for the file open as fileNo: it was not deleted, or
// replaced by another file, since it was opened (a lock on a file deleted meanwhile
// locks nobody out).
bool StillNamed(int fileNo, const std::string& name);
// The open of OpenDataFile for files kept outside the layer (the report file): a lock
// held by another program is waited out the same way, with the same notice; any other
// failure, or the user leaving the wait (gaveUp), returns its error number. handle is
// the system's.
int OpenWithLockWait(const std::string& name, const dos::OpenRequest& request, int& handle,
                     bool& gaveUp);

// True when a directory search for name (wildcards allowed) finds an
// ordinary file.
bool FileExists(const std::string& name);
// True when a search for path (no trailing backslash) finds a directory or a
// file of that name.
bool DirExists(const std::string& path);
// Exactly n characters: s cut to n or filled up with blanks.
std::string PadRight(const std::string& s, int n);

// Byte access to a file opened through this layer.
// The system handle of an open file, for reads another thread makes with
// ReadHandleInto while the file stays open: that thread must not use the layer itself,
// whose registry the calling thread changes as it opens and closes files.
int SystemHandle(int fileNo);
// The bytes from an open file's position to the end its open found (SIZE_MAX when not
// known), for ReadHandleInto.
std::size_t ExpectedBytesOf(int fileNo);
// Reads up to count bytes of an open file's system handle into data, returns how many
// (fewer at end of file). With expected, what the file is thought to hold from here, a
// read that comes back short with that much ends it, without a last read of nothing.
std::size_t ReadHandleInto(int handle, char* data, std::size_t count,
                           std::size_t expected = SIZE_MAX);
// A whole small file read on a thread other than the program's own, without the
// layer's registry or its waits: name opened as spelled, read-only under the read lock
// of "BR" (one try), read to its end and closed. Nothing when that does not go (no file
// by that spelling, which another spelling may still find; a lock held elsewhere; a
// folder; a failed read): the caller then reads the file the ordinary way, on the
// program's thread, where a wait or an error is shown.
std::optional<std::string> ReadWholeFileAlongside(const std::string& name);
std::string ReadBytes(int fileNo, std::size_t count); // fewer at end of file
// The rest of the file, from the position to its end.
std::string ReadToEnd(int fileNo);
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
// Rewrites name with bytes and cuts it off after them, under the exclusive lock of
// mode "BW". The file is either wholly the old or wholly the new table: the new one is
// written beside it and renamed over the name while the lock is held, or, where the
// file cannot be replaced so, rewritten in place and put back as it was when that
// fails. A write that fails throws TableNotSaved. Under a TableWriteGuard of name,
// only when the file still holds what the guard expects.
void WriteWholeTable(const std::string& name, std::string_view bytes);

// A whole-table write that did not take place: the file holds its previous contents,
// unless Damaged (the rewrite in place failed and so did putting the old contents back).
class TableNotSaved : public std::runtime_error {
public:
    TableNotSaved(const std::string& file, const std::string& reason, bool damaged);
    std::string File;
    std::string Reason; // the system's words ("No space left on device")
    bool Damaged;
};

// What the whole-table reads of one file found while this record lives: the file's
// whole content (not only the part a read asked for) as the last read saw it under
// its lock, "" when the file did not exist. A screen reads its table within one, so
// that it knows the file its lines came from.
class TableReadRecord {
public:
    explicit TableReadRecord(std::string name);
    ~TableReadRecord();
    TableReadRecord(const TableReadRecord&) = delete;
    TableReadRecord& operator=(const TableReadRecord&) = delete;

    const std::string& Content() const { return content_; }

private:
    friend std::string ReadWholeTable(const std::string& name, std::size_t maxBytes);
    std::string name_;
    std::string content_;
    TableReadRecord* outer_;
};

// While this guard lives, a whole-table rewrite of its file is made only when the
// file still holds expected (a missing file counts as ""): the comparison and the
// write happen under the one exclusive open of the rewrite, so two workstations
// saving at the same moment cannot both miss each other's change. A rewrite that
// finds other content leaves the file as it is and sets Refused.
class TableWriteGuard {
public:
    TableWriteGuard(std::string name, std::string expected);
    ~TableWriteGuard();
    TableWriteGuard(const TableWriteGuard&) = delete;
    TableWriteGuard& operator=(const TableWriteGuard&) = delete;

    bool Refused() const { return refused_; }
    // The bytes a rewrite wrote, nothing when none took place.
    const std::optional<std::string>& Written() const { return written_; }

private:
    friend void WriteWholeTable(const std::string& name, std::string_view bytes);
    std::string name_;
    std::string expected_;
    bool refused_ = false;
    std::optional<std::string> written_;
    TableWriteGuard* outer_;
};

// The guards and records in force (TableReadRecord, TableWriteGuard).
struct TableFileWatches {
    TableReadRecord* Reading = nullptr;
    TableWriteGuard* Writing = nullptr;
    void Reset() { *this = TableFileWatches{}; }
};
TableFileWatches& TableWatches();

// Open errors that are waited out: a lock held by another program, the one
// condition that waiting can end. Permission, a read-only medium, a directory in
// the file's place and device failures are fatal at once.
inline constexpr std::array<int, 1> RetryableOpenErrors{70};
bool IsRetryableOpenError(int number);
// Silent tries before the "Lock Retry" window shows, and the wait between tries.
// While the window shows, Esc gives the wait up: the open then fails as a fatal
// error 70.
constexpr int SilentOpenRetries = 6;
constexpr int OpenRetryWaitMs = 800;

// How a wait for a lock is shown to the user: from the seventh try on, Show is told
// "retry N on name" before each wait (true when it showed something) and Hide after
// it. While it shows, Wait (when set) waits the step instead of the clock and returns
// false when the user gave the wait up. The shell installs a window that Esc leaves;
// without one the waits are silent.
struct LockRetryNotice {
    std::function<bool(std::int64_t tries, const std::string& name)> Show;
    std::function<void()> Hide;
    std::function<bool(int milliseconds)> Wait;
};
LockRetryNotice& LockRetryNotices();

// Names (as spelled on disk) of the ordinary files a search for pattern finds, sorted.
std::vector<std::string> FindFileNames(const std::string& pattern);
// The files a search for pattern finds, to be asked about by name (without the folder)
// whatever its case, as a lookup of each name would find them: one search of the folder
// instead of one lookup per name, which a missing name makes a search of its own.
class FileNameList {
public:
    explicit FileNameList(const std::string& pattern);
    bool Has(const std::string& name) const;

private:
    std::vector<std::string> names_; // in capitals, sorted
};
// Deletes every ordinary file that matches pattern.
void DeleteFiles(const std::string& pattern);

// One file open through this layer.
struct OpenDataFileEntry {
    int fileNo = 0;
    int handle = -1; // the system's
    std::string mode;
    std::string name;
    // The size the open found and how far reads have come from the start, -1 when not
    // known (after a write, or a read or seek that failed): how much the file is thought
    // to hold from here on, so that a read can end without a last read of nothing.
    std::int64_t knownEnd = -1;
    std::int64_t position = -1;
};

// The files open through this layer.
struct DataFileState {
    std::vector<OpenDataFileEntry> files; // in order of opening
    // OpenFileList's text, made at its first call and kept up from then on.
    std::string listText;
    bool listed = false;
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
