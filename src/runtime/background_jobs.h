#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace oak {

// Jobs 0 to count - 1, run once each by the program's worker threads while the caller
// goes on with other work. Finish takes the jobs no worker has started on the calling
// thread, waits for the others and rethrows the first exception a job threw (the jobs
// not started by then are left out). Without Finish, the end of the object lets the
// running jobs end, starts no other and waits for them.
//
// The workers are started with the first jobs and then wait for the next ones for as
// long as the program runs: at most WorkerThreads of them, fewer on a machine with
// fewer other processors (none on a single one: Finish then runs every job).
//
// A job must keep to its own results and use nothing that the calling thread uses
// meanwhile: the program's state objects are for the calling thread only.
class BackgroundJobs {
public:
    static constexpr unsigned WorkerThreads = 4;

    // helpers: how many workers may take part, at most.
    BackgroundJobs(std::size_t count, std::function<void(std::size_t)> job, unsigned helpers);
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    void Finish();

    struct Batch;

private:
    std::shared_ptr<Batch> batch_;
};

} // namespace oak
