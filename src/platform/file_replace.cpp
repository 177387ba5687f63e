/*
 * Writes the new contents to a temporary file in the same folder, syncs it, and only then renames
 * it over the old name. Until the rename, each failure path removes the temporary file and leaves
 * the original untouched. The result tells the caller whether to rewrite in place (NotPossible) or
 * report an error (Failed).
 */
#include "platform/file_replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_files.h"

namespace oak::dos {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is left as it is.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary file gets the permissions and the owner of the file it replaces, so
// that the other workstations keep their access.
bool TakeOverAccess(int fd, const struct stat& old) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return true;
    return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

} // namespace

ReplaceResult ReplaceByRename(const std::string& dosName, int handle, const std::string& bytes,
                              int& errorNumber, std::string& reason) {
    errorNumber = Err::None;
    reason.clear();
    const std::string host = HostPath(dosName);
    struct stat named {};
    struct stat open {};
    // lstat does not follow a symbolic link, so a link is turned down here; a rename would replace
    // the link and not its target. With a second hard link, the other name would keep the old
    // contents. Comparing device and inode proves that handle and the name still mean the same
    // file.
    if (::lstat(host.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1 ||
        ::fstat(handle, &open) != 0 || open.st_dev != named.st_dev || open.st_ino != named.st_ino)
        return ReplaceResult::NotPossible;

    const std::size_t slash = host.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : host.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? host : host.substr(slash + 1);
    // For "data/A.DAT" and process 4711 this gives "data/.A.DAT.new4711"; the same folder means
    // the same file system, which rename needs.
    const std::string temp = (slash == std::string::npos ? "" : folder) + "." + base + ".new" +
                             std::to_string(::getpid());
    ::unlink(temp.c_str()); // left behind by an earlier run of this process id
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return ReplaceResult::NotPossible;
    if (!TakeOverAccess(fd, named)) {
        ::close(fd);
        ::unlink(temp.c_str());
        return ReplaceResult::NotPossible;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved at once, since the close below may overwrite errno; if only the close fails, its own
    // errno is reported.
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        const int error = written ? errno : writeErrno;
        ::unlink(temp.c_str());
        errorNumber = ErrorNumberFor(error);
        reason = std::strerror(error);
        return ReplaceResult::Failed;
    }
    if (::rename(temp.c_str(), host.c_str()) != 0) {
        ::unlink(temp.c_str());
        return ReplaceResult::NotPossible;
    }
    SyncFolder(folder);
    return ReplaceResult::Replaced;
}

} // namespace oak::dos
