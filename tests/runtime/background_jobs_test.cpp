#include "runtime/background_jobs.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace oak {
namespace {

TEST(BackgroundJobs, RunsEveryJobOnceWhateverTheCountAndHelpers) {
    for (const std::size_t count : {0u, 1u, 2u, 3u, 7u, 500u}) {
        for (const unsigned helpers : {0u, 1u, BackgroundJobs::WorkerThreads}) {
            std::vector<std::atomic<int>> runs(count);
            BackgroundJobs jobs(
                count, [&runs](std::size_t i) { ++runs[i]; }, helpers);
            jobs.Finish();
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i], 1) << "job " << i << " of " << count << ", " << helpers;
        }
    }
}

TEST(BackgroundJobs, WorkersRunTheJobsWhileTheCallerGoesOn) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "no other processor";
    std::atomic<int> ran{0};
    std::vector<std::thread::id> by(6);
    BackgroundJobs jobs(
        by.size(),
        [&](std::size_t i) {
            by[i] = std::this_thread::get_id();
            ++ran;
        },
        BackgroundJobs::WorkerThreads);
    // The caller does not take part before Finish: the jobs end without it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ran < static_cast<int>(by.size()) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_EQ(ran, static_cast<int>(by.size()));
    jobs.Finish();
    for (const auto& id : by)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(BackgroundJobs, FinishRethrowsTheFirstFailureAndStartsNoJobAfterIt) {
    // Without workers the caller runs the jobs in order: the failure stops them at once.
    std::atomic<int> started{0};
    BackgroundJobs alone(
        1000,
        [&started](std::size_t i) {
            ++started;
            if (i == 3) throw std::runtime_error("job 3 failed");
        },
        0);
    try {
        alone.Finish();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "job 3 failed");
    }
    EXPECT_EQ(started, 4);
    // A second Finish has nothing left to rethrow or run.
    EXPECT_NO_THROW(alone.Finish());
    EXPECT_EQ(started, 4);

    // With workers the failure reaches the caller all the same, and no job runs once
    // Finish has returned.
    std::atomic<int> ran{0};
    BackgroundJobs jobs(
        1000,
        [&ran](std::size_t i) {
            ++ran;
            if (i == 500) throw std::runtime_error("job 500 failed");
        },
        BackgroundJobs::WorkerThreads);
    EXPECT_THROW(jobs.Finish(), std::runtime_error);
    const int ranThen = ran;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ran, ranThen);
}

TEST(BackgroundJobs, WithoutFinishTheEndWaitsForRunningJobs) {
    std::vector<int> results(64, 0);
    std::atomic<int> running{0}, ended{0};
    {
        BackgroundJobs jobs(
            results.size(),
            [&](std::size_t i) {
                ++running;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                results[i] = 1;
                ++ended;
                --running;
            },
            BackgroundJobs::WorkerThreads);
    }
    // Nothing runs on once the object is gone, and what ran has ended.
    const int endedThen = ended;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(running, 0);
    EXPECT_EQ(ended, endedThen);
}

} // namespace
} // namespace oak
