#include "dispatch/dispatcher.hpp"

#include <exception>
#include <memory>

namespace hub::dispatch {

namespace {

// What the command declared it takes of the call, and nothing else.
Result<bridge::CallContext> inject(const bridge::Command& command, const Call& call, std::stop_token stop) {
    bridge::CallContext context{.window = nullptr, .stop = std::move(stop)};
    if (command.injected == bridge::Injected::Window) {
        if (call.window == nullptr) {
            return fail("command " + std::string(command.name) + " needs a calling window and the call has none");
        }
        context.window = call.window;
    }
    return context;
}

Result<Json> run_now(const bridge::Command& command, const Call& call, std::stop_token stop) {
    HUB_TRY_DECLARE(context, inject(command, call, std::move(stop)));
    HUB_TRY_DECLARE(arguments, bridge::extract_arguments(command.name, command.params, call.args));
    try {
        return command.run(context, arguments);
    } catch (const std::exception& error) {
        // A command reports its failures as values; anything thrown is a fault, but it must not take
        // the window down with it.
        return fail("Command " + call.command + " failed: " + error.what());
    }
}

}  // namespace

void Dispatcher::invoke(Call call, ReplyFn reply) {
    const bridge::Command* command = parts_.table.find(call.command);
    if (is_shell_command(call.command) && !allows(parts_.capability, command, call.window)) {
        reply(fail("Command " + call.command + " not allowed by ACL"));
        return;
    }
    if (command == nullptr) {
        reply(fail("Command " + call.command + " not found"));
        return;
    }

    if (command->runs == bridge::Runs::Main) {
        // Inside the call: it ends before anything could stop it.
        reply(run_now(*command, call, {}));
        return;
    }

    auto shared_reply = std::make_shared<ReplyFn>(std::move(reply));
    // The task holds nothing of the dispatcher itself, which may end before the pool has run it; the table
    // and the loop outlive the pool.
    EventLoop& loop = parts_.loop;
    parts_.pool.submit([&loop, command, call = std::move(call), shared_reply](std::stop_token stop) mutable {
        auto result = std::make_shared<Result<Json>>(run_now(*command, call, std::move(stop)));
        loop.post([shared_reply, result] { (*shared_reply)(std::move(*result)); });
    });
}

}  // namespace hub::dispatch
