#pragma once
// The thread that owns the window: replies of async commands are posted back to it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace hub::dispatch {

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Thread-safe; the task runs later on the loop's thread.
    virtual void post(std::function<void()> task) = 0;
};

// A loop for programs without a window (hub-invoke, tests): the owning thread drains it explicitly.
class QueueLoop final : public EventLoop {
public:
    void post(std::function<void()> task) override;
    // Runs posted tasks on the calling thread until `done` holds after a task.
    void run_until(const std::function<bool()>& done);

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace hub::dispatch
