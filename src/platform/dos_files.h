#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace oak::dos {

// The DOS file services on the host system. Paths are DOS texts ("BREAD\\Breads.DAT",
// relative to the current directory); every component is matched against the directory
// ignoring ASCII case (an exact match first), and a component that does not exist keeps
// the spelling given, so a new file gets the name the program chose.

// Classic error numbers the services report.
namespace Err {
constexpr int None = 0;
constexpr int IllegalFunctionCall = 5; // host error with no closer number (not retried)
constexpr int InternalError = 51;
constexpr int DeviceIO = 57;
constexpr int DiskFull = 61;
constexpr int BadFileName = 64;
constexpr int TooManyFiles = 67;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70; // also: a sharing lock refused
constexpr int FileNotFound = 53;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
} // namespace Err

// A read, write or seek that failed: the error reaches the program-wide trap.
class DosIoError : public std::runtime_error {
public:
    DosIoError(int number, const std::string& what);
    int number;
};

// Host path for a DOS path, with each existing component spelled as on disk. A path that
// exists as given costs one stat; a folder is listed only for a component that does not.
std::string HostPath(const std::string& dosPath);

// How often a folder was listed to find a name ignoring case or to search it by a
// pattern: what a lookup costs beyond the file system's own.
struct LookupCounterState {
    long directoryScans = 0;
    void Reset() { *this = LookupCounterState{}; }
};
LookupCounterState& LookupCounters();
// True when both DOS paths name the same existing file (under any spelling).
bool SameFile(const std::string& a, const std::string& b);

// DOS wildcard match of one name ('*' and '?', ignoring ASCII case; "*.*" matches a
// name without a dot too).
bool WildcardMatch(const std::string& pattern, const std::string& name);

struct DirEntry {
    std::string name; // as spelled on disk
    bool directory = false;
    bool hidden = false; // starts with '.'
};
// Directory search: the wildcards apply to the last component only. Ordinary files are
// always listed; directories only with includeDirectories; hidden entries only with
// includeHidden. Sorted by name. A last component without wildcards finds at most one
// entry, the one its name stands for: the exact spelling (one stat, no listing), else
// the first in sorted order that matches ignoring case.
std::vector<DirEntry> FindEntries(const std::string& pattern, bool includeDirectories,
                                  bool includeHidden = false);

enum class Access { Read, Write, ReadWrite };
enum class Sharing { Any, DenyWrite, DenyAll };
struct OpenRequest {
    Access access = Access::Read;
    Sharing sharing = Sharing::Any; // DenyWrite takes a read lock, DenyAll a write lock
    bool create = false;            // a missing file is created empty
    bool truncate = false;          // an existing file is emptied once the lock is held
    bool append = false;            // the position starts at the end
};
// Opens name; returns 0 with handle set, or an error number (a refused lock is 70 and
// nothing else is).
int Open(const std::string& name, const OpenRequest& request, int& handle);
// Open that also tells the file's size as the open found it (0 when it emptied the
// file); the size may change before the first read, so it is a hint only.
int Open(const std::string& name, const OpenRequest& request, int& handle, std::int64_t& size);
// Open for a thread other than the program's own: the name as spelled only (no other
// spelling is looked for, nothing is created) and nothing the program keeps is changed
// (LastOpenErrno stays as it was). Returns the error number; FileNotFound for a name
// that another spelling might still find.
int OpenAlongside(const std::string& name, const OpenRequest& request, int& handle,
                  std::int64_t& size);
// The host's errno behind the last failed Open (EAGAIN for a refused lock), 0 after a
// success.
int LastOpenErrno();
// The last failed Open found no ordinary file of that name: none at all, a folder, or a
// name no file can have (too long, a wildcard or a NUL in it).
bool LastOpenFoundNoFile();
void Close(int handle);
// True when dosPath still names the file open as handle (it was not deleted or
// replaced by another file since it was opened).
bool HandleIsNamed(int handle, const std::string& dosPath);

// Reads up to count bytes (fewer at the end of the file).
std::string Read(int handle, std::size_t count);
// Reads up to count bytes into data; returns how many (fewer only at the end of the file).
std::size_t ReadInto(int handle, char* data, std::size_t count);
// ReadInto of a file thought to hold expected more bytes: a read that comes back short
// once that many are in ends the read there, without the read that would find nothing.
// A file that turned out shorter is read on to its end as ReadInto does.
std::size_t ReadInto(int handle, char* data, std::size_t count, std::size_t expected);
// Writes bytes at the current position; zero bytes cut the file off there.
void Write(int handle, const std::string& bytes);
// Waits until what was written to the file is on the disk.
void Flush(int handle);
// Waits until the entries of a directory ("BREAD\\": files made or deleted in
// it) are on the disk.
void FlushDirectory(const std::string& dosPath);
void Seek(int handle, std::int64_t position);
std::int64_t Position(int handle);
std::int64_t Size(int handle);
// Commits what was written to the handle to the disk (the DOS commit-file service).
void Commit(int handle);

// Deletes every ordinary file matching pattern (a plain name: each of its spellings);
// returns how many went.
int DeleteFiles(const std::string& pattern);
// The current directory of the current drive (host form, absolute).
std::string CurrentDirectory();

// Error number for a host errno value.
int ErrorNumberFor(int hostErrno);

} // namespace oak::dos
