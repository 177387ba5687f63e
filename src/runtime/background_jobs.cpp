#include "runtime/background_jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace oak {

struct BackgroundJobs::Batch {
    std::size_t count = 0;
    std::function<void(std::size_t)> job;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    std::mutex lock; // guards running and failure
    std::condition_variable idle;
    int running = 0; // threads taking jobs of the batch
    std::exception_ptr failure;

    // Takes jobs until none is left or the batch is stopped. A thread counts itself
    // running before it takes a job, so that one who waits for running to drop to 0
    // after the last job was taken waits for every job taken.
    void Run() {
        {
            const std::lock_guard<std::mutex> hold(lock);
            ++running;
        }
        while (!stopped) {
            const std::size_t i = next++;
            if (i >= count) break;
            try {
                job(i);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(lock);
                if (!failure) failure = std::current_exception();
                stopped = true;
            }
        }
        const std::lock_guard<std::mutex> hold(lock);
        if (--running == 0) idle.notify_all();
    }

    void WaitIdle() {
        std::unique_lock<std::mutex> hold(lock);
        idle.wait(hold, [this] { return running == 0; });
    }
};

namespace {

// The worker threads: each takes the batch at the front of the queue and helps with it.
// A batch is queued once per worker it may have; an entry taken after its batch is done
// finds no job left. The pool is never destroyed: its threads wait for work until the
// program ends, and a process forked from this one (which has none of them) still runs
// every job itself in Finish.
class WorkerPool {
public:
    static WorkerPool& Instance() {
        static WorkerPool* const pool = new WorkerPool;
        return *pool;
    }

    // Queues batch for up to helpers workers; returns how many were asked.
    unsigned Post(const std::shared_ptr<BackgroundJobs::Batch>& batch, unsigned helpers) {
        const std::lock_guard<std::mutex> hold(lock_);
        StartThreads();
        const unsigned asked = std::min<unsigned>(helpers, static_cast<unsigned>(threads_.size()));
        for (unsigned i = 0; i < asked; ++i)
            queue_.push_back(batch);
        if (asked == 1)
            wake_.notify_one();
        else if (asked > 1)
            wake_.notify_all();
        return asked;
    }

private:
    void StartThreads() {
        if (started_) return;
        started_ = true;
        const unsigned others = std::max(1u, std::thread::hardware_concurrency()) - 1;
        const unsigned wanted = std::min(BackgroundJobs::WorkerThreads, others);
        try {
            for (unsigned i = 0; i < wanted; ++i)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // A thread that cannot be started leaves its share to the others and to Finish.
        }
    }

    void Work() {
        for (;;) {
            std::shared_ptr<BackgroundJobs::Batch> batch;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [this] { return !queue_.empty(); });
                batch = std::move(queue_.front());
                queue_.pop_front();
            }
            batch->Run();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<BackgroundJobs::Batch>> queue_;
    std::vector<std::thread> threads_;
    bool started_ = false;
};

} // namespace

BackgroundJobs::BackgroundJobs(std::size_t count, std::function<void(std::size_t)> job,
                               unsigned helpers)
    : batch_(std::make_shared<Batch>()) {
    batch_->count = count;
    batch_->job = std::move(job);
    if (count > 1) WorkerPool::Instance().Post(batch_, std::min<std::size_t>(helpers, count));
}

BackgroundJobs::~BackgroundJobs() {
    batch_->stopped = true;
    batch_->WaitIdle();
}

void BackgroundJobs::Finish() {
    batch_->Run();
    batch_->WaitIdle();
    const std::lock_guard<std::mutex> hold(batch_->lock);
    if (batch_->failure) std::rethrow_exception(std::exchange(batch_->failure, nullptr));
}

} // namespace oak
