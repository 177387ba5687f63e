#include "platform/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace oak::dos {

namespace {

// Folds only A-Z, whatever the locale; accented letters must match byte for byte.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const char* a, const std::string& b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return a[i] == '\0' && i == b.size();
}

// Uses lstat, so a symbolic link counts as an existing name even when its target is gone.
bool Exists(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0;
}

// Uses stat, so a link to a directory counts as a directory.
bool IsDirectory(const std::string& hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name in a host directory, with what the listing already says of its type
// (a stat is needed only when the file system does not tell).
struct HostEntry {
    std::string name;
    unsigned char type;

    bool operator<(const HostEntry& other) const { return name < other.name; }
};

// The entries of a host directory that wanted accepts, without "." and "..", sorted by
// name. Only those are kept and sorted, however large the directory. listed is false
// when the directory could not be listed.
template <typename Wanted>
std::vector<HostEntry> DirectoryEntries(const std::string& hostDir, const Wanted& wanted,
                                        bool& listed) {
    std::vector<HostEntry> entries;
    DIR* dir = ::opendir(hostDir.empty() ? "." : hostDir.c_str());
    listed = dir != nullptr;
    if (dir == nullptr) return entries;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || !wanted(name)) continue;
        entries.push_back({name, entry->d_type});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The component as spelled in hostDir: the exact name when it exists, else the first
// name equal ignoring case, else the component as given.
std::string ResolveComponent(const std::string& hostDir, const std::string& component) {
    if (component == "." || component == ".." || Exists(Join(hostDir, component))) {
        return component;
    }
    ++LookupCounters().directoryScans;
    bool listed = false;
    const std::vector<HostEntry> matches = DirectoryEntries(
        hostDir, [&](const char* name) { return EqualIgnoringCase(name, component); }, listed);
    return matches.empty() ? component : matches.front().name;
}

struct SplitPath {
    bool absolute = false;
    std::vector<std::string> components;
};

// Both kinds of slash separate, and empty components are dropped, so "BREAD\\\\Breads.DAT" with a
// doubled separator still gives two components. Only a separator in first place makes the path
// absolute.
SplitPath Split(const std::string& dosPath) {
    SplitPath split;
    std::string current;
    for (std::size_t i = 0; i < dosPath.size(); ++i) {
        const char c = dosPath[i];
        if (c == '\\' || c == '/') {
            if (i == 0) split.absolute = true;
            if (!current.empty()) split.components.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) split.components.push_back(current);
    return split;
}

bool HasWildcards(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// The host form of the whole path as given: what JoinAsGiven makes of all its components,
// without splitting it first.
std::string HostAsGiven(const std::string& dosPath) {
    std::string host;
    host.reserve(dosPath.size());
    bool separator = false; // a separator is pending before the next component
    for (std::size_t i = 0; i < dosPath.size(); ++i) {
        const char c = dosPath[i];
        if (c == '\\' || c == '/') {
            if (i == 0) host += '/';
            separator = !host.empty() && host != "/";
            continue;
        }
        if (separator) host += '/';
        separator = false;
        host += c;
    }
    return host;
}

// The first count components joined as given, below the root when the path is absolute.
std::string JoinAsGiven(const SplitPath& split, std::size_t count) {
    std::string host = split.absolute ? "/" : "";
    for (std::size_t i = 0; i < count; ++i)
        host = Join(host, split.components[i]);
    return host;
}

// The host path of the first count components. When the path exists as spelled, every
// component is its own exact match and one stat settles it; otherwise each component is
// looked up in turn. knownMissing: the caller has just found that the path as spelled is
// not there, so the stat would tell nothing.
std::string ResolveComponents(const SplitPath& split, std::size_t count,
                              bool knownMissing = false) {
    const std::string exact = JoinAsGiven(split, count);
    if (count == 0 || (!knownMissing && Exists(exact))) return exact;
    std::string host = split.absolute ? "/" : "";
    for (std::size_t i = 0; i < count; ++i)
        host = Join(host, ResolveComponent(host, split.components[i]));
    return host;
}

// What a search reports of one entry of hostDir, with the type the listing gave
// (DT_UNKNOWN when it was not listed).
DirEntry EntryOf(const std::string& hostDir, const std::string& name, unsigned char type) {
    DirEntry entry;
    entry.name = name;
    entry.hidden = name[0] == '.';
    entry.directory = type == DT_DIR ||
                      ((type == DT_UNKNOWN || type == DT_LNK) && IsDirectory(Join(hostDir, name)));
    return entry;
}

bool Wanted(const DirEntry& entry, bool includeDirectories, bool includeHidden) {
    return (includeHidden || !entry.hidden) && (includeDirectories || !entry.directory);
}

// Every entry of hostDir that the pattern matches and the search wants, sorted by name;
// false when hostDir could not be listed.
bool ListMatching(const std::string& hostDir, const std::string& pattern, bool includeDirectories,
                  bool includeHidden, std::vector<DirEntry>& found) {
    const auto matching = [&](const char* name) { return WildcardMatch(pattern, name); };
    bool listed = false;
    for (const HostEntry& host : DirectoryEntries(hostDir, matching, listed)) {
        DirEntry entry = EntryOf(hostDir, host.name, host.type);
        if (Wanted(entry, includeDirectories, includeHidden)) found.push_back(entry);
    }
    return listed;
}

std::vector<DirEntry> ScanEntries(const std::string& hostDir, const std::string& pattern,
                                  bool includeDirectories, bool includeHidden) {
    std::vector<DirEntry> found;
    ++LookupCounters().directoryScans;
    ListMatching(hostDir, pattern, includeDirectories, includeHidden, found);
    return found;
}

// Matches p from pi against n from ni. A star tries every remaining tail of the name by recursion:
// "*.DAT" against "breads.dat" fails at offsets 0 to 5 and succeeds at 6, where ".dat" begins.
bool MatchFrom(const std::string& p, std::size_t pi, const std::string& n, std::size_t ni) {
    while (pi < p.size()) {
        const char pc = p[pi];
        if (pc == '*') {
            while (pi < p.size() && p[pi] == '*')
                ++pi;
            // A star at the end of the pattern accepts whatever is left, even nothing.
            if (pi == p.size()) return true;
            for (std::size_t k = ni; k <= n.size(); ++k) {
                if (MatchFrom(p, pi, n, k)) return true;
            }
            return false;
        }
        // Every pattern character other than a star, "?" included, needs a character of the name.
        if (ni >= n.size()) return false;
        if (pc != '?' && LowerAscii(pc) != LowerAscii(n[ni])) return false;
        ++pi;
        ++ni;
    }
    // The pattern is used up, so the name must be too; otherwise "AB" would match "ABC".
    return ni == n.size();
}

} // namespace

DosIoError::DosIoError(int number_, const std::string& what)
    : std::runtime_error(what), number(number_) {}

LookupCounterState& LookupCounters() {
    static LookupCounterState state;
    return state;
}

std::string HostPath(const std::string& dosPath) {
    const SplitPath split = Split(dosPath);
    return ResolveComponents(split, split.components.size());
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    // Device and inode together identify a file, so hard links to one file also compare equal. A
    // file that does not exist is not the same as anything, itself included.
    return ::stat(HostPath(a).c_str(), &first) == 0 && ::stat(HostPath(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    if (MatchFrom(pattern, 0, name, 0)) return true;
    // "NAME.*" also matches NAME without an extension, as the DOS search does.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos) {
        // "BREADS.*" fails on "BREADS" at the dot, so the pattern is tried again as "BREADS". In
        // the same way "*.*" becomes "*".
        return MatchFrom(pattern.substr(0, pattern.size() - 2), 0, name, 0);
    }
    return false;
}

namespace {

// The folder a search pattern looks in, as given, and its last component; false when a
// folder component holds a wildcard (the search then finds nothing).
bool SearchFolderAsGiven(const std::string& pattern, SplitPath& folder, std::string& last) {
    folder = Split(pattern);
    if (folder.components.empty()) return false;
    last = folder.components.back();
    folder.components.pop_back();
    for (const std::string& component : folder.components) {
        if (HasWildcards(component)) return false;
    }
    return true;
}

// The host folder a search pattern looks in, and its last component.
bool SearchFolder(const std::string& pattern, std::string& hostDir, std::string& last) {
    SplitPath folder;
    if (!SearchFolderAsGiven(pattern, folder, last)) return false;
    hostDir = ResolveComponents(folder, folder.components.size());
    return true;
}

// The exact spelling of name in hostDir as a search entry, when it exists.
bool ExactEntry(const std::string& hostDir, const std::string& name, DirEntry& entry) {
    if (name == "." || name == "..") return false;
    struct stat st {};
    if (::lstat(Join(hostDir, name).c_str(), &st) != 0) return false;
    entry = EntryOf(hostDir, name,
                    S_ISDIR(st.st_mode)   ? DT_DIR
                    : S_ISLNK(st.st_mode) ? DT_LNK
                                          : DT_REG);
    return true;
}

} // namespace

std::vector<DirEntry> FindEntries(const std::string& pattern, bool includeDirectories,
                                  bool includeHidden) {
    if (!HasWildcards(pattern)) {
        // Spelled as on disk all the way, the name settles the search with one stat.
        const SplitPath split = Split(pattern);
        DirEntry exact;
        if (!split.components.empty() &&
            ExactEntry(JoinAsGiven(split, split.components.size() - 1), split.components.back(),
                       exact) &&
            Wanted(exact, includeDirectories, includeHidden)) {
            return {exact};
        }
    }
    SplitPath folder;
    std::string last;
    if (!SearchFolderAsGiven(pattern, folder, last)) return {};
    if (HasWildcards(last)) {
        // The folder as spelled is listed at once, without a stat to see that it is there;
        // only one not found so is looked for under its other spellings.
        std::vector<DirEntry> found;
        if (ListMatching(JoinAsGiven(folder, folder.components.size()), last, includeDirectories,
                         includeHidden, found)) {
            ++LookupCounters().directoryScans;
            return found;
        }
        return ScanEntries(ResolveComponents(folder, folder.components.size()), last,
                           includeDirectories, includeHidden);
    }
    const std::string hostDir = ResolveComponents(folder, folder.components.size());
    DirEntry exact;
    if (ExactEntry(hostDir, last, exact) && Wanted(exact, includeDirectories, includeHidden)) {
        return {exact};
    }
    std::vector<DirEntry> found = ScanEntries(hostDir, last, includeDirectories, includeHidden);
    if (found.size() > 1) found.resize(1);
    return found;
}

int ErrorNumberFor(int hostErrno) {
    switch (hostErrno) {
    case 0:
        return Err::None;
    case ENOENT:
        return Err::FileNotFound;
    case ENOTDIR:
        return Err::PathNotFound;
    // Refused access that waiting cannot change: no permission, a directory of that name,
    // a read-only file system, a program file in use.
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return Err::PathFileAccess;
    // The one condition by which a lock held by another program shows.
    case EAGAIN:
        return Err::PermissionDenied;
    case EMFILE:
    case ENFILE:
        return Err::TooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case ELOOP:
        return Err::BadFileName;
    case EIO:
        return Err::DeviceIO;
    case EBADF:
        return Err::InternalError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Err::DiskFull;
    case ENXIO:
    case ENODEV:
        return Err::DeviceUnavailable;
    default:
        return Err::IllegalFunctionCall;
    }
}

namespace {
int lastOpenErrno = 0;

// The number for a failed open, remembering the host's reason.
int OpenFailed(int hostErrno) {
    lastOpenErrno = hostErrno;
    return ErrorNumberFor(hostErrno);
}
} // namespace

int LastOpenErrno() {
    return lastOpenErrno;
}

bool LastOpenFoundNoFile() {
    switch (lastOpenErrno) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return true;
    default:
        return false;
    }
}

int Open(const std::string& name, const OpenRequest& request, int& handle) {
    std::int64_t size = 0;
    return Open(name, request, handle, size);
}

namespace {

// What an open does once the file is open: a folder is refused, the lock of the
// request's sharing taken (one try), the file emptied or its end sought as asked, and
// its size found. On a failure fd is closed and the host's error number returned.
int CheckAndLock(int fd, const OpenRequest& request, std::int64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    if (request.sharing != Sharing::Any) {
        struct flock lock {};
        lock.l_type = request.sharing == Sharing::DenyWrite ? F_RDLCK : F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EACCES ? EAGAIN : error;
        }
    }
    if (request.truncate && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    size = request.truncate ? 0 : st.st_size;
    if (request.append && ::lseek(fd, 0, SEEK_END) < 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    return 0;
}

int OpenFlags(const OpenRequest& request) {
    switch (request.access) {
    case Access::Read:
        return O_CLOEXEC | O_RDONLY;
    case Access::Write:
        return O_CLOEXEC | O_WRONLY;
    case Access::ReadWrite:
        break;
    }
    return O_CLOEXEC | O_RDWR;
}

bool IsFileName(const std::string& name) {
    return !name.empty() && !HasWildcards(name) && name.find('\0') == std::string::npos;
}

} // namespace

int Open(const std::string& name, const OpenRequest& request, int& handle, std::int64_t& size) {
    handle = -1;
    size = 0;
    lastOpenErrno = 0;
    if (!IsFileName(name)) {
        lastOpenErrno = EINVAL;
        return Err::BadFileName;
    }
    const int flags = OpenFlags(request);
    // The name as spelled is tried first; only a miss looks for another spelling, and
    // only then may the open create the file.
    std::string host = HostAsGiven(name);
    int fd = ::open(host.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        const SplitPath split = Split(name);
        host = ResolveComponents(split, split.components.size(), true);
        fd = ::open(host.c_str(), request.create ? flags | O_CREAT : flags, 0666);
    }
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            const std::size_t slash = host.find_last_of('/');
            const std::string parent = slash == std::string::npos ? "." : host.substr(0, slash + 1);
            if (!IsDirectory(parent)) {
                lastOpenErrno = ENOENT;
                return Err::PathNotFound;
            }
        }
        return OpenFailed(error);
    }
    const int error = CheckAndLock(fd, request, size);
    if (error != 0) return OpenFailed(error);
    handle = fd;
    return Err::None;
}

int OpenAlongside(const std::string& name, const OpenRequest& request, int& handle,
                  std::int64_t& size) {
    handle = -1;
    size = 0;
    if (!IsFileName(name)) return Err::BadFileName;
    const int fd = ::open(HostAsGiven(name).c_str(), OpenFlags(request));
    if (fd < 0) return ErrorNumberFor(errno);
    const int error = CheckAndLock(fd, request, size);
    if (error != 0) return ErrorNumberFor(error);
    handle = fd;
    return Err::None;
}

void Close(int handle) {
    if (handle >= 0) ::close(handle);
}

bool HandleIsNamed(int handle, const std::string& dosPath) {
    struct stat open {};
    struct stat named {};
    return ::fstat(handle, &open) == 0 && open.st_nlink > 0 &&
           ::stat(HostPath(dosPath).c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

namespace {
[[noreturn]] void ThrowIo(const char* what) {
    // errno is saved first, since building the message could change it.
    const int error = errno;
    throw DosIoError(ErrorNumberFor(error), std::string(what) + ": " + std::strerror(error));
}
} // namespace

std::size_t ReadInto(int handle, char* data, std::size_t count) {
    return ReadInto(handle, data, count, SIZE_MAX);
}

std::size_t ReadInto(int handle, char* data, std::size_t count, std::size_t expected) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowIo("read");
        }
        if (n == 0) break;
        done += std::size_t(n);
        // Short of what was asked, with all that the file was thought to hold: the end.
        if (done < count && done >= expected) break;
    }
    return done;
}

std::string Read(int handle, std::size_t count) {
    std::string bytes(count, '\0');
    bytes.resize(ReadInto(handle, bytes.data(), count));
    return bytes;
}

void Write(int handle, const std::string& bytes) {
    if (bytes.empty()) {
        const off_t here = ::lseek(handle, 0, SEEK_CUR);
        // With the position beyond the end, this lengthens the file instead of cutting it.
        if (here < 0 || ::ftruncate(handle, here) != 0) ThrowIo("truncate");
        return;
    }
    std::size_t done = 0;
    // A write may take only part of the bytes. If a later part fails, the earlier ones are already
    // in the file when the error is thrown.
    while (done < bytes.size()) {
        const ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowIo("write");
        }
        done += std::size_t(n);
    }
}

void Flush(int handle) {
    while (::fsync(handle) != 0) {
        if (errno != EINTR) ThrowIo("flush");
    }
}

void FlushDirectory(const std::string& dosPath) {
    std::string host = HostPath(dosPath);
    if (host.empty()) host = ".";
    const int handle = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) ThrowIo("flush directory");
    const int result = ::fsync(handle);
    const int error = errno;
    ::close(handle);
    if (result != 0 && error != EINVAL) {
        errno = error;
        ThrowIo("flush directory");
    }
}

void Seek(int handle, std::int64_t position) {
    if (::lseek(handle, off_t(position), SEEK_SET) < 0) ThrowIo("seek");
}

std::int64_t Position(int handle) {
    const off_t here = ::lseek(handle, 0, SEEK_CUR);
    if (here < 0) ThrowIo("seek");
    return here;
}

std::int64_t Size(int handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) ThrowIo("size");
    return st.st_size;
}

void Commit(int handle) {
    if (::fsync(handle) != 0 && errno != EINVAL && errno != EROFS) ThrowIo("commit");
}

int DeleteFiles(const std::string& pattern) {
    std::string hostDir, last;
    if (!SearchFolder(pattern, hostDir, last)) return 0;
    int deleted = 0;
    // Every spelling of a plain name goes too, so none is left to be found in its place.
    for (const DirEntry& entry : ScanEntries(hostDir, last, false, false)) {
        if (::unlink(Join(hostDir, entry.name).c_str()) == 0) ++deleted;
    }
    return deleted;
}

std::string CurrentDirectory() {
    std::string path(4096, '\0');
    // ERANGE means the buffer is too small, so it doubles from 4096; other errors give an empty
    // text.
    while (::getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) return std::string();
        path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    return path;
}

} // namespace oak::dos
