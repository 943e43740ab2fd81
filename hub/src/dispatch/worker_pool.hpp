#pragma once
// Threads for async commands. Some of them wait a long time (the sign-in waits for the browser for
// minutes), so a task never waits for a free thread: the pool grows when every thread is busy.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace hub::dispatch {

class WorkerPool {
public:
    // A task is told through its token when the pool's owner is ending: a task that may wait long
    // watches it and returns soon after.
    using Task = std::function<void(std::stop_token)>;

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Requests the stop, runs the tasks already queued (they see the stop), then joins every thread.
    ~WorkerPool();

    void submit(Task task);
    // Tells every task, running or still to come, to stop.
    void request_stop() { stop_.request_stop(); }

private:
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
    std::stop_source stop_;
};

}  // namespace hub::dispatch
