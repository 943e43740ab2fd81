#pragma once
// One entry of the command table: its name, where it runs, what the host injects and what the page sends.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/arguments.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace hub {
struct HostContext;
class PendingSignIn;
}  // namespace hub

namespace hub::bridge {

enum class Runs {
    Main,   // inside the call, on the event-loop thread
    Async,  // as a task on the worker pool; the reply comes back to the event loop later
};

enum class Injected { None, Host, Window, PendingSignIn };

// The window a call came from, as the shell presents it.
class CallingWindow {
public:
    virtual ~CallingWindow() = default;
    virtual std::string_view label() const = 0;
    // True while the window shows a page of the embedded assets (never a remote page).
    virtual bool shows_embedded_page() const = 0;
    // Runs one of the shell's own commands ("plugin:window|minimize", ...) once the capability allowed it.
    virtual Result<Json> run_shell_command(std::string_view name, const Json& args) = 0;
};

// What the host can inject into a command; the page can neither send nor influence these.
struct CallContext {
    const HostContext* host = nullptr;
    CallingWindow* window = nullptr;
    PendingSignIn* pending_sign_in = nullptr;
};

using Handler = std::function<Result<Json>(const CallContext&, const Arguments&)>;

struct Command {
    std::string_view name;
    Runs runs = Runs::Main;
    Injected injected = Injected::None;
    std::vector<Param> params;
    Handler run;
};

}  // namespace hub::bridge
