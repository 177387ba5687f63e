/*
 * Builds the surroundings a storage test needs and takes them down in destructors: a store folder
 * as the current directory, a test clock, a folder without write permission, a file size limit,
 * and a lock held by a forked child. Several of these alter settings of the whole process, such as
 * its directory, user and limits, so they should be destroyed in the reverse order of creation. A
 * ReadOnlyFolder in particular must go before its TempStore, whose removal needs the write
 * permission back.
 */
#include "support/temp_store.h"

#include <fstream>
#include <random>
#include <sstream>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "runtime/program_state.h"
#include "shell/fatal_screen.h"
#include "storage/data_files.h"

namespace oak::test {

namespace {

std::filesystem::path UniqueFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        std::ostringstream name;
        name << "oak-store-" << std::hex << random() << random();
        const auto candidate = base / name.str();
        // create_directory gives false for a name already taken, and another is drawn; other
        // failures throw.
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
}

} // namespace

TempStore::TempStore(bool withChildDirectories)
    : path_(UniqueFolder()), previous_(std::filesystem::current_path()) {
    if (withChildDirectories) {
        for (const char* dir : {"CHECKS", "DATA", "REPORTS", "INV", "BREAD/RECIPE"}) {
            std::filesystem::create_directories(path_ / dir);
        }
    }
    std::filesystem::current_path(path_);
    ResetProgramState();
}

TempStore::~TempStore() {
    // Open files are closed first, and the folder is left before it is removed. The error codes
    // keep a failed clean-up from throwing out of the destructor.
    ResetProgramState();
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

ReadOnlyFolder::ReadOnlyFolder(const TempStore& store, const std::string& relative)
    : folder_(store.Path() / relative) {
    namespace fs = std::filesystem;
    if (::geteuid() == 0) {
        // The unprivileged user gets what the owner has on every file of the store.
        for (const auto& entry : fs::recursive_directory_iterator(store.Path())) {
            // For example, mode 0640 has the owner bits 0600, which shift down to 6; 066 is then
            // added and the file becomes 0666.
            const auto owner = entry.status().permissions() & fs::perms::owner_all;
            const auto bits = static_cast<unsigned>(owner) >> 6;
            fs::permissions(entry.path(), static_cast<fs::perms>(bits | (bits << 3)),
                            fs::perm_options::add);
        }
        fs::permissions(store.Path(), fs::perms::all, fs::perm_options::add);
    }
    // This comes after the loop above, which may have added write bits to this very folder, and
    // before the switch of user, who could not change the mode of root's folder.
    fs::permissions(folder_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (::geteuid() == 0) {
        constexpr uid_t Nobody = 65534;
        // The group goes first because changing it needs root; the destructor goes back in the
        // opposite order. Only the effective ids change, which is what allows the return to root.
        switchedUser_ = ::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0;
        EXPECT_TRUE(switchedUser_) << "cannot run as an unprivileged user";
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (switchedUser_) {
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
}

FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) {
    // Past the limit the system would also send the signal that ends the process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousSoft_ = limit.rlim_cur;
    // Only the soft limit moves: an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

// The limit is lifted before the signal's old handling returns, so no write can meet the low limit
// with the deadly signal active.
FileSizeLimit::~FileSizeLimit() {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previousSoft_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

void TempStore::Write(const std::string& relative, const std::string& bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file reads as an empty string; Exists tells the two apart.
std::string TempStore::Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool TempStore::Exists(const std::string& relative) const {
    return std::filesystem::exists(path_ / relative);
}

void TempStore::MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(path_ / relative);
}

void TempStore::Remove(const std::string& relative) const {
    std::filesystem::remove_all(path_ / relative);
}

void TempStore::ResetProgramState() {
    // Qualified, since the bare name would call this member again without end.
    oak::ResetProgramState();
    InstallShellNotices();
    dos::LookupCounters().Reset();
}

ScopedTestClock::ScopedTestClock() {
    auto clock = std::make_unique<TestClock>();
    clock_ = clock.get();
    SetClock(std::move(clock));
}

ScopedTestClock::~ScopedTestClock() {
    SetClock(nullptr);
}

// The child opens the file, answers 'y' or 'n', then blocks on its pipe until Release writes a
// byte. The constructor waits for that answer, so Holding is settled once it returns.
LockHolder::LockHolder(const std::string& dosName, bool exclusive) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        dos::OpenRequest request;
        request.access = exclusive ? dos::Access::ReadWrite : dos::Access::Read;
        request.sharing = exclusive ? dos::Sharing::DenyAll : dos::Sharing::DenyWrite;
        int handle = -1;
        const char answer = dos::Open(dosName, request, handle) == dos::Err::None ? 'y' : 'n';
        (void)!::write(fromChild[1], &answer, 1);
        char release = 0;
        (void)!::read(toChild[0], &release, 1);
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    toChild_ = toChild[1];
    char answer = 'n';
    if (pid_ > 0 && ::read(fromChild[0], &answer, 1) == 1) holding_ = answer == 'y';
    ::close(fromChild[0]);
}

LockHolder::~LockHolder() {
    Release();
}

// Setting toChild_ and pid_ to -1 makes a second call, such as the destructor's, do nothing.
void LockHolder::Release() {
    if (toChild_ >= 0) {
        const char release = 'x';
        (void)!::write(toChild_, &release, 1);
        ::close(toChild_);
        toChild_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    holding_ = false;
}

std::map<std::string, std::string> StoreFiles(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Directories are skipped, so an empty folder added or removed does not show.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[std::filesystem::relative(entry.path(), root).generic_string()] = bytes.str();
    }
    return files;
}

} // namespace oak::test
