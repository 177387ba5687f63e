#include "storage/data_files.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/file_replace.h"
#include "runtime/errors.h"
#include "runtime/program_state.h"
#include "runtime/safe_divide.h"

namespace oak {

namespace {

// CloseDataFile searches the registry for this same text, so entries must be written and looked up
// through one form.
std::string NumberIn2Columns(int fileNo) {
    std::string text = std::to_string(fileNo);
    return text.size() < 2 ? " " + text : text;
}

// "BW" and "B" are the same request. "BR" and "I" deny others only writing, while the remaining
// modes deny all sharing. An unknown mode returns false and leaves a default request.
bool ModeRequest(const std::string& mode, dos::OpenRequest& request) {
    using dos::Access;
    using dos::Sharing;
    request = dos::OpenRequest{};
    if (mode == "BR") {
        request = {Access::Read, Sharing::DenyWrite, true, false, false};
    } else if (mode == "BW" || mode == "B") {
        request = {Access::ReadWrite, Sharing::DenyAll, true, false, false};
    } else if (mode == "I") {
        request = {Access::Read, Sharing::DenyWrite, false, false, false};
    } else if (mode == "O") {
        request = {Access::Write, Sharing::DenyAll, true, true, false};
    } else if (mode == "A") {
        request = {Access::ReadWrite, Sharing::DenyAll, true, false, true};
    } else {
        return false;
    }
    return true;
}

// The entry of an open file; nullptr when fileNo is not open. Few files are open at once.
OpenDataFileEntry* FindOpenFile(int fileNo) {
    for (OpenDataFileEntry& file : DataFiles().files)
        if (file.fileNo == fileNo) return &file;
    return nullptr;
}

OpenDataFileEntry& OpenFile(int fileNo) {
    OpenDataFileEntry* file = FindOpenFile(fileNo);
    if (file == nullptr) {
        throw RunTimeError(52, "file number " + std::to_string(fileNo) + " is not open");
    }
    return *file;
}

int HandleOf(int fileNo) {
    return OpenFile(fileNo).handle;
}

int LowestFreeFileNumber() {
    int fileNo = 1;
    while (FindOpenFile(fileNo) != nullptr)
        ++fileNo;
    return fileNo;
}

// The text of OpenFileList. It is made only once somebody asks for it (the fatal screen
// shows it), not at every open and close of a program that never shows it.
void ListOpenFiles(DataFileState& state) {
    state.listText.clear();
    for (const OpenDataFileEntry& file : state.files)
        state.listText += "|" + NumberIn2Columns(file.fileNo) + " - " + PadRight(file.mode, 2) +
                          " : " + file.name;
}

// The bytes the file is thought to hold from its position on; SIZE_MAX when that is not
// known.
std::size_t ExpectedBytes(const OpenDataFileEntry& file) {
    if (file.knownEnd < 0 || file.position < 0 || file.position > file.knownEnd) return SIZE_MAX;
    return static_cast<std::size_t>(file.knownEnd - file.position);
}

// Waits one retry step; from the seventh try on the lock-retry notice shows meanwhile,
// and the user may give the wait up then: the result is false when he did.
bool WaitForRetry(std::int64_t tries, const std::string& name) {
    const LockRetryNotice& notice = LockRetryNotices();
    const bool shown = tries > SilentOpenRetries && notice.Show && notice.Show(tries, name);
    bool waited = true;
    if (shown && notice.Wait)
        waited = notice.Wait(OpenRetryWaitMs);
    else
        SystemClock().Sleep(OpenRetryWaitMs);
    if (shown && notice.Hide) notice.Hide();
    return waited;
}

// The system's reason for the failed open, as the fatal block shows it.
std::string OpenFailureReason(int error, bool gaveUp) {
    std::string reason;
    if (error == dos::Err::PermissionDenied) {
        reason = "locked by another program";
    } else if (const int hostErrno = dos::LastOpenErrno(); hostErrno != 0) {
        reason = std::strerror(hostErrno);
    }
    return gaveUp ? reason + "; the wait was left with Esc" : reason;
}

[[noreturn]] void OpenFailed(int error, const std::string& reason) {
    Fatal().ErrorDetails += " Error#: " + std::to_string(error);
    Fatal().ErrorReason = reason;
    FatalError(9);
}

} // namespace

LockRetryNotice& LockRetryNotices() {
    static LockRetryNotice notice;
    return notice;
}

DataFileState& DataFiles() {
    return ProgramState<DataFileState>();
}

void DataFileState::Reset() {
    for (const OpenDataFileEntry& file : files)
        dos::Close(file.handle);
    files.clear();
    listText.clear();
    listed = false;
}

bool IsRetryableOpenError(int number) {
    return std::find(RetryableOpenErrors.begin(), RetryableOpenErrors.end(), number) !=
           RetryableOpenErrors.end();
}

namespace {

// Tries the open again after each wait while error is a lock held elsewhere: the error of
// the last try, with gaveUp set when the user left the wait.
int WaitOutLock(const std::string& name, const dos::OpenRequest& request, int& handle,
                std::int64_t& size, bool& gaveUp, int error) {
    for (std::int64_t tries = 0; error != dos::Err::None && IsRetryableOpenError(error);) {
        ++tries;
        if (!WaitForRetry(tries, name)) {
            gaveUp = true;
            return error;
        }
        error = dos::Open(name, request, handle, size);
    }
    return error;
}

// The open of OpenDataFile up to its failure: 0 with the file registered, or the error
// number with gaveUp telling whether the user left the wait for a lock. Without
// mayCreate a missing file is not created by the modes that would create it.
int OpenRegistered(const std::string& name, const std::string& mode, bool waitForLock, int& fileNo,
                   bool& gaveUp, bool mayCreate = true) {
    // The details name the open wherever they can be seen: a bad mode, a failed open, an
    // error thrown by it, the wait for a lock. An open that succeeds at once leaves them
    // empty without making them.
    const auto describe = [&] { Fatal().ErrorDetails = "Mode: " + mode + " File: " + name; };
    dos::OpenRequest request;
    if (!ModeRequest(mode, request)) {
        describe();
        throw RunTimeError(5, "OpenDataFile with mode \"" + mode + "\"");
    }
    request.create = request.create && mayCreate;
    fileNo = LowestFreeFileNumber();
    int handle = -1;
    std::int64_t size = 0;
    gaveUp = false;
    int error = dos::Err::None;
    try {
        error = dos::Open(name, request, handle, size);
    } catch (...) {
        describe();
        throw;
    }
    if (error != dos::Err::None) {
        describe();
        if (waitForLock) error = WaitOutLock(name, request, handle, size, gaveUp, error);
        if (error != dos::Err::None) return error;
    }
    Fatal().ErrorDetails.clear();
    DataFileState& state = DataFiles();
    state.files.push_back({fileNo, handle, mode, name, size, request.append ? -1 : 0});
    if (state.listed) ListOpenFiles(state);
    return dos::Err::None;
}

} // namespace

int OpenDataFile(const std::string& name, const std::string& mode) {
    int fileNo = 0;
    bool gaveUp = false;
    const int error = OpenRegistered(name, mode, true, fileNo, gaveUp);
    if (error != dos::Err::None) OpenFailed(error, OpenFailureReason(error, gaveUp));
    return fileNo;
}

int OpenDataFileIfPresent(const std::string& name, const std::string& mode) {
    int fileNo = 0;
    bool gaveUp = false;
    const int error = OpenRegistered(name, mode, true, fileNo, gaveUp, false);
    if (error == dos::Err::None) return fileNo;
    if (!gaveUp && dos::LastOpenFoundNoFile()) {
        Fatal().ErrorDetails.clear();
        return 0;
    }
    OpenFailed(error, OpenFailureReason(error, gaveUp));
}

int TryOpenDataFile(const std::string& name, const std::string& mode, bool waitForLock,
                    int& fileNo) {
    bool gaveUp = false;
    const int error = OpenRegistered(name, mode, waitForLock, fileNo, gaveUp);
    if (gaveUp) OpenFailed(error, OpenFailureReason(error, gaveUp));
    if (error != dos::Err::None) {
        Fatal().ErrorDetails.clear();
        fileNo = 0;
    }
    return error;
}

bool StillNamed(int fileNo, const std::string& name) {
    return dos::HandleIsNamed(HandleOf(fileNo), name);
}

int OpenWithLockWait(const std::string& name, const dos::OpenRequest& request, int& handle,
                     bool& gaveUp) {
    gaveUp = false;
    std::int64_t size = 0;
    return WaitOutLock(name, request, handle, size, gaveUp, dos::Open(name, request, handle, size));
}

void CloseDataFile(int fileNo) {
    auto& files = DataFiles().files;
    const auto found =
        std::find_if(files.begin(), files.end(),
                     [fileNo](const OpenDataFileEntry& f) { return f.fileNo == fileNo; });
    if (found == files.end()) return;
    dos::Close(found->handle);
    files.erase(found);
    if (DataFiles().listed) ListOpenFiles(DataFiles());
}

const std::string& OpenFileList() {
    DataFileState& state = DataFiles();
    if (!state.listed) ListOpenFiles(state);
    state.listed = true;
    return state.listText;
}

bool FileExists(const std::string& name) {
    return !dos::FindEntries(name, false).empty();
}

bool DirExists(const std::string& path) {
    return !dos::FindEntries(path, true).empty();
}

std::string PadRight(const std::string& s, int n) {
    // A negative n would turn into a huge size in the conversions below.
    if (n <= 0) return std::string();
    std::string padded = s.substr(0, std::size_t(n));
    padded.resize(std::size_t(n), ' ');
    return padded;
}

std::vector<std::string> FindFileNames(const std::string& pattern) {
    std::vector<std::string> names;
    for (const dos::DirEntry& entry : dos::FindEntries(pattern, false)) {
        names.push_back(entry.name);
    }
    return names;
}

namespace {

std::string Capitals(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

FileNameList::FileNameList(const std::string& pattern) : names_(FindFileNames(pattern)) {
    for (std::string& name : names_)
        name = Capitals(std::move(name));
    std::sort(names_.begin(), names_.end());
}

bool FileNameList::Has(const std::string& name) const {
    return std::binary_search(names_.begin(), names_.end(), Capitals(name));
}

void DeleteFiles(const std::string& pattern) {
    dos::DeleteFiles(pattern);
}

std::size_t ReadBytesInto(int fileNo, char* data, std::size_t count) {
    OpenDataFileEntry& file = OpenFile(fileNo);
    const std::size_t expected = ExpectedBytes(file);
    const std::int64_t from = file.position;
    file.position = -1; // a read that fails leaves the position unknown
    const std::size_t got = dos::ReadInto(file.handle, data, count, expected);
    file.position = from < 0 ? -1 : from + static_cast<std::int64_t>(got);
    return got;
}

int SystemHandle(int fileNo) {
    return HandleOf(fileNo);
}

std::size_t ExpectedBytesOf(int fileNo) {
    return ExpectedBytes(OpenFile(fileNo));
}

std::size_t ReadHandleInto(int handle, char* data, std::size_t count, std::size_t expected) {
    return dos::ReadInto(handle, data, count, expected);
}

std::optional<std::string> ReadWholeFileAlongside(const std::string& name) {
    dos::OpenRequest request;
    if (!ModeRequest("BR", request)) return std::nullopt;
    int handle = -1;
    std::int64_t size = 0;
    if (dos::OpenAlongside(name, request, handle, size) != dos::Err::None) return std::nullopt;
    std::optional<std::string> bytes;
    try {
        // Room for a byte more than the open found, so that a file grown since is read on.
        std::string read(static_cast<std::size_t>(size) + 1, '\0');
        std::size_t got = 0;
        for (;;) {
            const auto found = static_cast<std::size_t>(size);
            const std::size_t expected = found > got ? found - got : 0;
            got += dos::ReadInto(handle, read.data() + got, read.size() - got, expected);
            if (got < read.size()) break;
            read.resize(2 * read.size());
        }
        read.resize(got);
        bytes = std::move(read);
    } catch (const dos::DosIoError&) {
    }
    dos::Close(handle);
    return bytes;
}

namespace {

// Up to count bytes, read into room for what the file is thought to hold and a byte more
// (unknownRoom when that is not known); room that the reads fill (the file grew) grows
// until count.
std::string ReadUpTo(int fileNo, std::size_t count, std::size_t unknownRoom) {
    const std::size_t expected = ExpectedBytes(OpenFile(fileNo));
    std::size_t room = std::min(count, expected < count ? expected + 1 : unknownRoom);
    std::string bytes;
    std::size_t got = 0;
    for (;;) {
        bytes.resize(room);
        got += ReadBytesInto(fileNo, bytes.data() + got, room - got);
        if (got < room || room == count) break;
        room = count - room > room ? 2 * room : count;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

std::string ReadBytes(int fileNo, std::size_t count) {
    return ReadUpTo(fileNo, count, count);
}

std::string ReadToEnd(int fileNo) {
    constexpr std::size_t FirstRoom = 4096;
    return ReadUpTo(fileNo, SIZE_MAX, FirstRoom);
}

void WriteBytes(int fileNo, std::string_view bytes) {
    OpenDataFileEntry& file = OpenFile(fileNo);
    // What the open found says nothing of the file once it is written.
    file.knownEnd = -1;
    file.position = -1;
    dos::Write(file.handle, std::string(bytes));
}

void FlushDataFile(int fileNo) {
    dos::Flush(HandleOf(fileNo));
}

void FlushDirectory(const std::string& directory) {
    dos::FlushDirectory(directory);
}

void SeekFile(int fileNo, std::int64_t position) {
    OpenDataFileEntry& file = OpenFile(fileNo);
    file.position = -1;
    dos::Seek(file.handle, position);
    file.position = position;
}

std::int64_t FilePosition(int fileNo) {
    return dos::Position(HandleOf(fileNo));
}

std::int64_t FileLength(int fileNo) {
    return dos::Size(HandleOf(fileNo));
}

namespace {

// One file under two spellings of its DOS path (case, '/' for '\\').
bool SameTableName(const std::string& a, const std::string& b) {
    auto folded = [](char c) {
        if (c == '/') return '\\';
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return folded(x) == folded(y);
           });
}

} // namespace

TableFileWatches& TableWatches() {
    return ProgramState<TableFileWatches>();
}

TableReadRecord::TableReadRecord(std::string name)
    : name_(std::move(name)), outer_(TableWatches().Reading) {
    TableWatches().Reading = this;
}

TableReadRecord::~TableReadRecord() {
    TableWatches().Reading = outer_;
}

TableWriteGuard::TableWriteGuard(std::string name, std::string expected)
    : name_(std::move(name)), expected_(std::move(expected)), outer_(TableWatches().Writing) {
    TableWatches().Writing = this;
}

TableWriteGuard::~TableWriteGuard() {
    TableWatches().Writing = outer_;
}

void CommitFile(int fileNo) {
    dos::Commit(HandleOf(fileNo));
}

std::string ReadWholeTable(const std::string& name, std::size_t maxBytes) {
    std::vector<TableReadRecord*> records;
    for (TableReadRecord* record = TableWatches().Reading; record; record = record->outer_)
        if (SameTableName(record->name_, name)) records.push_back(record);
    std::string bytes;
    std::string content;
    // One open tells whether the table is there; a hidden name is none, as to a search.
    const std::size_t last = name.find_last_of("\\/");
    const bool hidden = name.compare(last == std::string::npos ? 0 : last + 1, 1, ".") == 0;
    if (const int fileNo = hidden ? 0 : OpenDataFileIfPresent(name, "BR"); fileNo != 0) {
        bytes = ReadBytes(fileNo, maxBytes);
        if (!records.empty()) {
            const auto length =
                static_cast<std::size_t>(std::max<std::int64_t>(FileLength(fileNo), 0));
            content =
                length > bytes.size() ? bytes + ReadBytes(fileNo, length - bytes.size()) : bytes;
        }
        CloseDataFile(fileNo);
    }
    for (TableReadRecord* record : records)
        record->content_ = content;
    return bytes;
}

void DropPartialRecord(std::string& bytes, std::size_t recordSize) {
    if (auto fragment = Remainder(bytes.size(), recordSize))
        bytes.resize(bytes.size() - *fragment);
    else
        bytes.clear();
}

std::string ReadWholeRecords(const std::string& name, std::size_t recordSize,
                             std::size_t maxRecords) {
    if (recordSize == 0 || maxRecords == 0) return std::string();
    std::string bytes = ReadWholeTable(name, recordSize * maxRecords);
    DropPartialRecord(bytes, recordSize);
    return bytes;
}

TableNotSaved::TableNotSaved(const std::string& file, const std::string& reason, bool damaged)
    : std::runtime_error(file + " not saved: " + reason), File(file), Reason(reason),
      Damaged(damaged) {}

namespace {

// The system's words in a read or write error ("write: No space left on device").
std::string ReasonOf(const dos::DosIoError& error) {
    const std::string what = error.what();
    const std::size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Rewrites the open file in place; when that fails, its old contents go back.
void RewriteInPlace(const std::string& name, int fileNo, std::string_view bytes) {
    SeekFile(fileNo, 0);
    const std::string old = ReadBytes(fileNo, static_cast<std::size_t>(FileLength(fileNo)));
    std::string reason;
    try {
        SeekFile(fileNo, 0);
        if (!bytes.empty()) WriteBytes(fileNo, bytes);
        WriteBytes(fileNo, std::string_view());
        return;
    } catch (const dos::DosIoError& error) {
        reason = ReasonOf(error);
    }
    bool restored = false;
    try {
        SeekFile(fileNo, 0);
        if (!old.empty()) WriteBytes(fileNo, old);
        WriteBytes(fileNo, std::string_view());
        restored = true;
    } catch (const dos::DosIoError&) {
    }
    throw TableNotSaved(name, reason, !restored);
}

} // namespace

void WriteWholeTable(const std::string& name, std::string_view bytes) {
    TableWriteGuard* guard = TableWatches().Writing;
    while (guard && !SameTableName(guard->name_, name))
        guard = guard->outer_;
    // A guarded file that went away is a change too; refusing before the open
    // leaves it away instead of creating it empty.
    if (guard && !guard->expected_.empty() && !FileExists(name)) {
        guard->refused_ = true;
        return;
    }
    const int fileNo = OpenDataFile(name, "BW");
    struct Closer {
        int fileNo;
        ~Closer() { CloseDataFile(fileNo); }
    } closer{fileNo};
    if (guard) {
        const auto length = static_cast<std::size_t>(std::max<std::int64_t>(FileLength(fileNo), 0));
        if (ReadBytes(fileNo, length) != guard->expected_) {
            guard->refused_ = true;
            return;
        }
        SeekFile(fileNo, 0);
    }
    int error = dos::Err::None;
    std::string reason;
    switch (dos::ReplaceByRename(name, HandleOf(fileNo), std::string(bytes), error, reason)) {
    case dos::ReplaceResult::Replaced:
        break;
    case dos::ReplaceResult::Failed:
        throw TableNotSaved(name, reason, false);
    case dos::ReplaceResult::NotPossible:
        RewriteInPlace(name, fileNo, bytes);
        break;
    }
    if (guard) guard->written_ = std::string(bytes);
}

std::int16_t GetInt16(std::string_view bytes, std::size_t offset) {
    if (offset + 2 > bytes.size()) return 0;
    // A char may be signed, so each byte passes through uint8_t to avoid sign extension. Bytes 34
    // 12 (hex) give 0x1234, and FF FF give -1.
    const auto b0 = std::uint16_t(std::uint8_t(bytes[offset]));
    const auto b1 = std::uint16_t(std::uint8_t(bytes[offset + 1]));
    return std::int16_t(std::uint16_t(b0 | (b1 << 8)));
}

std::int32_t GetInt32(std::string_view bytes, std::size_t offset) {
    if (offset + 4 > bytes.size()) return 0;
    // Runs from the highest byte down, so the byte at offset ends up lowest.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[offset + i]);
    return std::int32_t(value);
}

void PutInt16(std::string& bytes, std::size_t offset, std::int16_t value) {
    // Only ever grows bytes, so values can be put into a record in any order without losing its
    // tail.
    if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
    const auto v = std::uint16_t(value);
    bytes[offset] = char(v & 0xFF);
    bytes[offset + 1] = char(v >> 8);
}

void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4, '\0');
    // Unsigned shifts give the two's complement bytes of negative values: -2 is stored as FE FF FF
    // FF.
    const auto v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((v >> (8 * i)) & 0xFF);
}

std::string Int16Bytes(std::int16_t value) {
    std::string bytes;
    PutInt16(bytes, 0, value);
    return bytes;
}

std::string Int32Bytes(std::int32_t value) {
    std::string bytes;
    PutInt32(bytes, 0, value);
    return bytes;
}

} // namespace oak
