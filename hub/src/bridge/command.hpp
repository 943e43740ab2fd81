#pragma once
// One entry of the command table: its name, where it runs, what the host injects and what the page sends.

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/arguments.hpp"
#include "bridge/calling_window.hpp"
#include "bridge/pending_sign_in.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace hub::config {
struct Configuration;
}

namespace hub::bridge {

enum class Runs {
    Main,   // inside the call, on the event-loop thread
    Async,  // as a task on the worker pool; the reply comes back to the event loop later
};

enum class Injected { None, Configuration, Window, PendingSignIn };

// Shell commands ("plugin:<area>|<operation>") are refused unless granted to the page's window; program
// commands need no grant.
enum class Grant { None, PageWindow };

// What the host can inject into a command; the page can neither send nor influence these.
struct CallContext {
    const config::Configuration* configuration = nullptr;
    CallingWindow* window = nullptr;
    PendingSignIn* pending_sign_in = nullptr;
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
