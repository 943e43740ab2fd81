#pragma once
// The command handler: every call from the page goes through `invoke`.

#include <functional>
#include <string>

#include "bridge/command.hpp"
#include "bridge/command_table.hpp"
#include "dispatch/capability.hpp"
#include "dispatch/event_loop.hpp"
#include "dispatch/worker_pool.hpp"

namespace hub::dispatch {

struct Call {
    std::string command;
    Json args = Json::object();
    bridge::CallingWindow* window = nullptr;  // null when the call comes from no window (hub-invoke)
};

// Always called on the event loop's thread, exactly once per call.
using ReplyFn = std::function<void(Result<Json>)>;

// The table and the loop outlive the pool: a task may still run them after the dispatcher has ended.
struct DispatcherParts {
    const bridge::CommandTable& table;
    const Capability& capability;
    EventLoop& loop;
    WorkerPool& pool;
};

class Dispatcher {
public:
    explicit Dispatcher(DispatcherParts parts) : parts_(parts) {}

    // Called on the event loop's thread. Main-thread commands reply before this returns, so they run
    // one at a time in arrival order; async commands reply later through the loop.
    void invoke(Call call, ReplyFn reply);

private:
    DispatcherParts parts_;
};

}  // namespace hub::dispatch
