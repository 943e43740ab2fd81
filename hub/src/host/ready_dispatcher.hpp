#pragma once
// The one way a front end (the GTK window, hub-invoke; the Windows web view later) gets a dispatcher for
// the program's commands: over the table and the page's grant, with a worker pool of its own for the async
// commands, answering on the front end's event loop.

#include "bridge/command_table.hpp"
#include "dispatch/capability.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/event_loop.hpp"
#include "dispatch/worker_pool.hpp"

namespace hub {

class ReadyDispatcher {
public:
    // `table` and `capability` outlive it, and so does `loop`: a worker's last act is posting its answer to
    // the loop. Ending it asks the tasks still running to stop and waits for them.
    ReadyDispatcher(const bridge::CommandTable& table, const dispatch::Capability& capability,
                    dispatch::EventLoop& loop)
        : dispatcher_({.table = table, .capability = capability, .loop = loop, .pool = pool_}) {}
    ReadyDispatcher(const ReadyDispatcher&) = delete;
    ReadyDispatcher& operator=(const ReadyDispatcher&) = delete;

    dispatch::Dispatcher& get() { return dispatcher_; }

private:
    dispatch::WorkerPool pool_;
    dispatch::Dispatcher dispatcher_;
};

}  // namespace hub
