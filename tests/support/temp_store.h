#pragma once

// A temporary store folder for tests: created (with the child directories the program
// requires, unless asked not to), made the current directory for the test, removed
// afterwards. Every program-wide state object is reset on the way in and out, so no test
// leaks state into the next.
//
//   oak::test::TempStore store;                      // DATA, REPORTS, BREAD\RECIPE, ...
//   store.Write("DATA/Manager.CFG", "14,\"0\"\r\n");
//   EXPECT_EQ(store.Read("BREAD/Breads.DAT"), expected);

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace oak::test {

class TempStore {
public:
    explicit TempStore(bool withChildDirectories = true);
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Paths relative to the store, with '/' between the components.
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    void MakeDir(const std::string& relative) const;
    void Remove(const std::string& relative) const;

    // Resets every program-wide state object to its start (open files closed).
    static void ResetProgramState();

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// A clock for tests: a fixed date and time, and waits that take no time. Each wait is
// recorded and handed to onSleep (which may look at the screen or let a lock go).
class TestClock : public Clock {
public:
    DateTime now{2026, 12, 22, 9, 30, 0, 0};
    std::vector<int> sleeps;
    std::function<void(int)> onSleep;

    DateTime Now() override { return now; }
    void Sleep(int milliseconds) override {
        sleeps.push_back(milliseconds);
        if (onSleep) onSleep(milliseconds);
    }
};

// Installs a TestClock for the lifetime of this object and gives access to it.
class ScopedTestClock {
public:
    ScopedTestClock();
    ~ScopedTestClock();
    TestClock& operator*() const { return *clock_; }
    TestClock* operator->() const { return clock_; }

private:
    TestClock* clock_;
};

// A folder of the store that this process may not change (no file created, renamed or
// removed there), as a store folder mounted read-only or without write permission
// would be. A test running as root, whom permissions do not stop, runs as an
// unprivileged user meanwhile.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const TempStore& store, const std::string& relative);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path folder_;
    bool switchedUser_ = false;
};

// A full disk for this process: a write that would make any file larger than bytes
// fails (with "File too large") until the limit goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uintmax_t previousSoft_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

// Another process holding a store file open with a sharing lock, as a second workstation
// would: the lock is held from construction until Release (or destruction).
class LockHolder {
public:
    // exclusive: a write lock (as "BW"); otherwise a read lock (as "BR").
    LockHolder(const std::string& dosName, bool exclusive);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // True when the other process got its lock.
    bool Holding() const { return holding_; }
    // Lets the lock go and waits until the other process has ended.
    void Release();

private:
    int pid_ = -1;
    int toChild_ = -1;
    bool holding_ = false;
};

// Every file below root with its bytes, by its path from root ('/' between the
// components): to see that a store was left exactly as it was.
std::map<std::string, std::string> StoreFiles(const std::filesystem::path& root);

} // namespace oak::test
