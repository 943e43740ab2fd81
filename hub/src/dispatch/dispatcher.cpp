#include "bridge/dispatcher.hpp"

#include <exception>
#include <memory>

namespace hub::bridge {

namespace {

Result<CallContext> inject(const Command& command, const CallContext& available) {
    const auto unavailable = [&](const char* what) {
        return fail("command " + std::string(command.name) + " needs " + what + " and the call has none");
    };
    switch (command.injected) {
        case Injected::None:
            break;
        case Injected::Configuration:
            if (available.configuration == nullptr) return unavailable("the configuration");
            break;
        case Injected::Window:
            if (available.window == nullptr) return unavailable("a calling window");
            break;
        case Injected::PendingSignIn:
            if (available.pending_sign_in == nullptr) return unavailable("the pending sign-in");
            break;
    }
    return available;
}

}  // namespace

Result<Json> Dispatcher::run_now(const Command& command, const Call& call, std::stop_token stop) const {
    const CallContext available{parts_.configuration, call.window, parts_.pending_sign_in, std::move(stop)};
    Result<CallContext> context = inject(command, available);
    if (!context) return fail(context.error());
    Result<Arguments> arguments = extract_arguments(command.name, command.params, call.args);
    if (!arguments) return fail(arguments.error());
    try {
        return command.run(context.value(), arguments.value());
    } catch (const std::exception& error) {
        // A command reports its failures as values; anything thrown is a fault, but it must not take
        // the window down with it.
        return fail("Command " + call.command + " failed: " + error.what());
    }
}

void Dispatcher::invoke(Call call, ReplyFn reply) {
    const Command* command = parts_.table.find(call.command);
    if (is_shell_command(call.command) && !allows(parts_.capability, command, call.window)) {
        reply(fail("Command " + call.command + " not allowed by ACL"));
        return;
    }
    if (command == nullptr) {
        reply(fail("Command " + call.command + " not found"));
        return;
    }

    if (command->runs == Runs::Main) {
        // Inside the call: it ends before anything could stop it.
        reply(run_now(*command, call, {}));
        return;
    }

    auto shared_reply = std::make_shared<ReplyFn>(std::move(reply));
    parts_.pool.submit([this, command, call = std::move(call), shared_reply](std::stop_token stop) mutable {
        auto result = std::make_shared<Result<Json>>(run_now(*command, call, std::move(stop)));
        parts_.loop.post([shared_reply, result] { (*shared_reply)(std::move(*result)); });
    });
}

}  // namespace hub::bridge
