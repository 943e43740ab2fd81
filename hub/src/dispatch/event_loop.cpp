/*
 * A mutex-guarded queue that other threads fill and the thread inside run_until empties in posting
 * order.
 */
#include "dispatch/event_loop.hpp"

namespace hub::dispatch {

void QueueLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
}

void QueueLoop::run_until(const std::function<bool()>& done) {
    while (!done()) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return !tasks_.empty(); });
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs with the mutex released, so the task may itself call post.
        task();
    }
}

}  // namespace hub::dispatch
