#pragma once
// hub-invoke --session: many calls in one process, so that calls which share state (a sign-in begun by one
// and awaited by the next while something connects) can be made in turn.

#include <istream>
#include <ostream>

#include "dispatch/dispatcher.hpp"
#include "dispatch/event_loop.hpp"

namespace hub::invoke {

// Reads one call per line from `input`, {"id": any, "command": text, "args": object (optional)}, and runs
// each through `dispatcher` as soon as it arrives; writes one line per answer as soon as it comes,
// {"id": ..., "ok": value} or {"id": ..., "error": text}, in the order the answers come. A line that is
// no call gets an error answer (its id, or null). At the end of the input, waits for the answers still
// due. `loop` is the dispatcher's loop; it runs on the calling thread.
void run_session(std::istream& input, std::ostream& output, dispatch::Dispatcher& dispatcher,
                 dispatch::QueueLoop& loop);

}  // namespace hub::invoke
