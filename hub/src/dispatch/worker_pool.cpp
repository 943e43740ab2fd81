/*
 * Runs queued tasks on threads that submit adds on demand and that stay until the destructor joins
 * them.
 */
#include "dispatch/worker_pool.hpp"

namespace hub::dispatch {

WorkerPool::~WorkerPool() {
    stop_.request_stop();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::submit(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        // idle_ still counts a thread that was notified but has not woken, so it is compared with
        // the whole queue: one idle thread and two queued tasks start another.
        if (idle_ < tasks_.size()) threads_.emplace_back([this] { work(); });
    }
    ready_.notify_one();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        --idle_;
        if (tasks_.empty()) return;  // stopping, nothing left
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task(stop_.get_token());
        lock.lock();
    }
}

}  // namespace hub::dispatch
