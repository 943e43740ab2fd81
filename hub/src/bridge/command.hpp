#pragma once
// One entry of the command table: its name, where it runs, what the call injects and what the page sends.
// A command that needs state between calls or the configuration gets them from its family when it
// registers (captured by its handler); only what changes from call to call comes in the call context.

#include <functional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "bridge/arguments.hpp"
#include "bridge/calling_window.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::bridge {

enum class Runs {
    Main,   // inside the call, on the event-loop thread
    Async,  // as a task on the worker pool; the reply comes back to the event loop later
};

// Window: the command runs only for a call from a window, and gets that window; every other command runs
// without one.
enum class Injected { None, Window };

// Shell commands ("plugin:<area>|<operation>") are refused unless granted to the page's window; program
// commands need no grant.
enum class Grant { None, PageWindow };

// What the call brings besides the page's arguments; the page can neither send nor influence these.
struct CallContext {
    CallingWindow* window = nullptr;  // set only for a command that declares Injected::Window
    // Requested when the host is ending (its window closed): a command that waits long (for the browser, for
    // a web site) returns soon after, whatever its answer, since nobody is left to read it.
    std::stop_token stop{};
};

using Handler = std::function<Result<Json>(const CallContext&, const Arguments&)>;

struct Command {
    std::string_view name;
    Runs runs = Runs::Main;
    Injected injected = Injected::None;
    Grant grant = Grant::None;
    std::vector<Param> params;
    Handler run;
};

}  // namespace hub::bridge
