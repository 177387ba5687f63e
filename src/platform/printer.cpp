#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"
#include "platform/dos_files.h"

extern char** environ;

namespace oak {

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string WithoutColon(std::string device) {
    if (!device.empty() && device.back() == ':') device.pop_back();
    return device;
}

// Searched when PATH is not set.
constexpr const char* DefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

// The first executable called name in the absolute directories of PATH ("" when
// none). Empty and relative entries are skipped: they would name the working
// directory, a store folder other workstations can write to.
std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : DefaultSearchPath;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir.front() != '/') continue;
        std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// Writes all of bytes to fd; false when the reader went away or the write failed.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Starts the spooler with argv (no shell), pipes the job to it and waits for it.
// name is the spooler's name for the messages.
std::string RunSpooler(const std::string& name, const std::vector<std::string>& argv,
                       const std::string& bytes) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return "Cannot start the print spooler.";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        posix_spawn_file_actions_adddup2(&actions, devNull, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, devNull, STDERR_FILENO);
    }

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    int spawnError = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (devNull >= 0) ::close(devNull);
    if (spawnError != 0) {
        ::close(pipeFds[1]);
        return "Cannot start the print spooler " + name + ": " + std::strerror(spawnError);
    }

    // A spooler that stops reading must not end the program with SIGPIPE.
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    bool written = WriteAll(pipeFds[1], bytes);
    ::close(pipeFds[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return "The print spooler could not be watched.";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "The print spooler " + name + " refused the report.";
    if (!written) return "The print spooler did not take the whole report.";
    return "";
}

std::string SendToSpooler(const std::string& bytes) {
    std::string lp = FindInPath("lp");
    if (!lp.empty()) return RunSpooler("lp", {lp, "-s", "-o", "raw"}, bytes);
    std::string lpr = FindInPath("lpr");
    if (!lpr.empty()) return RunSpooler("lpr", {lpr, "-l"}, bytes);
    return "No print spooler (lp or lpr) is installed.";
}

// Opens the device without blocking: a pipe that nothing reads (yet) is tried again
// for a few seconds, then given up. -1 with message set when it cannot be opened.
int OpenDevice(const std::string& device, const std::string& path, std::string& message) {
    for (int waited = 0;; waited += PrinterWaitStepMs) {
        const int fd = ::open(
            path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
        if (fd >= 0) return fd;
        if (errno != ENXIO) {
            message = "Cannot open printer " + device + ": " + std::strerror(errno);
            return -1;
        }
        if (waited >= PrinterWaitMs) {
            message = "Printer " + device + " is not ready: nothing takes the report";
            return -1;
        }
        SystemClock().Sleep(PrinterWaitStepMs);
    }
}

// Writes all of bytes to a device opened without blocking, waiting while it is busy;
// a device that takes nothing for a few seconds is given up. "" when all went.
std::string WriteToDevice(const std::string& device, int fd, const std::string& bytes) {
    std::size_t done = 0;
    int idleMs = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            idleMs = 0;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN)
            return "Cannot write to printer " + device + ": " + std::strerror(errno);
        if (idleMs >= PrinterWaitMs) return "Printer " + device + " stopped taking the report";
        struct pollfd ready = {fd, POLLOUT, 0};
        ::poll(&ready, 1, PrinterWaitStepMs);
        idleMs += PrinterWaitStepMs;
    }
    return "";
}

std::string WriteToPath(const std::string& device, const std::string& bytes) {
    // The system would stop reading the name at a zero byte and print into another file.
    const std::size_t zero = device.find('\0');
    if (zero != std::string::npos)
        return "Cannot open printer " + device.substr(0, zero) + ": the name holds a zero byte";
    std::string path = device.front() == '/' ? device : dos::HostPath(device);
    // A printer that goes away while the job is written must not end the program.
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    std::string message;
    const int fd = OpenDevice(device, path, message);
    if (fd >= 0) {
        message = WriteToDevice(device, fd, bytes);
        if (::close(fd) != 0 && message.empty())
            message = "Cannot write to printer " + device + ": " + std::strerror(errno);
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    return message;
}

} // namespace

PrinterTarget PrinterTargetFor(const std::string& device) {
    std::string name = Upper(WithoutColon(device));
    if (name == "LPT1" || name == "LPT2" || name == "LPT3" || name == "PRN")
        return PrinterTarget::Spooler;
    return PrinterTarget::Path;
}

std::string SendPrintJob(const std::string& device, const std::string& bytes) {
    std::string name = WithoutColon(device);
    if (name.empty()) return "No printer device is set.";
    if (PrinterTargetFor(name) == PrinterTarget::Spooler) return SendToSpooler(bytes);
    return WriteToPath(name, bytes);
}

} // namespace oak
