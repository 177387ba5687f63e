/*
 * Answers questions about the running process: its own file, its environment, its terminal and how
 * much memory is left. The two space queries combine figures from /proc with the process's
 * resource limits and pass the result through MemoryFigure, so callers get a number that fits 32
 * bits. Nothing is cached, so a figure holds only for the moment of the call.
 */
#include "platform/process.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace oak {

namespace {

constexpr std::int64_t DefaultStackLimit = 8 * 1024 * 1024;

// A "Name:   value kB" line of a /proc status file, in bytes (-1 when absent).
std::int64_t ProcKilobytes(const char* file, const std::string& key) {
    // A file that cannot be opened yields no lines and so ends in the same -1 as a missing key.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            std::istringstream fields(line.substr(key.size()));
            std::int64_t kb = -1;
            fields >> kb;
            return kb < 0 ? -1 : kb * 1024;
        }
    }
    return -1;
}

// Where the main thread's stack starts (its top; it grows down), from /proc/self/stat.
std::uintptr_t StackStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Field 2 is the program's name in parentheses and may itself hold spaces or a ')', so the
    // fields are counted from the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Field 28 (startstack); fields 1 and 2 are before the ')'.
    for (int index = 3; index <= 28 && fields >> field; ++index) {
        if (index == 28) return std::uintptr_t(std::strtoull(field.c_str(), nullptr, 10));
    }
    return 0;
}

} // namespace

std::string OwnProgramPath() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return std::string();
    // readlink writes no terminating null; the length it returns is the only mark of where the
    // path ends.
    path.resize(std::size_t(n));
    return path;
}

std::string EnvironmentValue(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A std::string cannot be built from a null pointer; an unset variable and one set to nothing
    // look the same to the caller.
    return value ? std::string(value) : std::string();
}

bool ErrorOutputIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

// A limit already exceeded gives a negative amount, which becomes 0; 3 GiB (3221225472) becomes
// 2147483647.
std::int64_t MemoryFigure(std::int64_t bytes) {
    return std::clamp<std::int64_t>(bytes, 0, MemoryFigureLimit);
}

std::int64_t FreeDataSpace() {
    std::int64_t free = ProcKilobytes("/proc/meminfo", "MemAvailable:");
    // Without a MemAvailable line, only the pages free right now are counted. The cast makes the
    // product 64 bits wide.
    if (free < 0) free = std::int64_t(::sysconf(_SC_AVPHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    rlimit limit{};
    // The address space limit covers all mappings, so VmSize is taken off it: 1024 MiB allowed
    // with 300 MiB mapped leaves 724 MiB. An unreadable VmSize counts as nothing used.
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::int64_t used =
            std::max<std::int64_t>(ProcKilobytes("/proc/self/status", "VmSize:"), 0);
        free = std::min(free, std::int64_t(limit.rlim_cur) - used);
    }
    if (::getrlimit(RLIMIT_DATA, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::int64_t used =
            std::max<std::int64_t>(ProcKilobytes("/proc/self/status", "VmData:"), 0);
        free = std::min(free, std::int64_t(limit.rlim_cur) - used);
    }
    return MemoryFigure(free);
}

std::int64_t FreeStackSpace() {
    rlimit limit{};
    std::int64_t size = DefaultStackLimit;
    if (::getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        size = std::int64_t(limit.rlim_cur);
    }
    // The address of this local marks how deep the stack is now.
    const volatile char here = 0;
    const std::uintptr_t top = StackStart();
    const std::uintptr_t current = reinterpret_cast<std::uintptr_t>(&here);
    // An unknown start (0) gives no use at all, and the whole limit is reported.
    const std::int64_t used = (top > current) ? std::int64_t(top - current) : 0;
    return MemoryFigure(size - used);
}

} // namespace oak
