// hub-invoke COMMAND [JSON-ARGS]
// hub-invoke --session
// hub-invoke --page-grant
// hub-invoke --catalogue
// hub-invoke --commands
//
// Runs one command through the Hub's real command table, with the bridge's argument checks and error
// texts, and prints the answer as JSON (exit 0) or the error text on standard error (exit 1).
// Usage errors exit 2. With --session, runs one call per line of standard input in one process and
// prints one answer per line (session.hpp); it exits 0 once the input ended and every answer is out.
// --page-grant prints the shell commands granted to the page's window, as the page's API receives them.
// With --catalogue, prints the applications' catalogue as JSON (catalogue_listing.hpp) and exits 0.
// --commands prints every command of the table with its parameters (bridge/command_listing.hpp).

#include <iostream>
#include <optional>
#include <string_view>

#include "bridge/command_listing.hpp"
#include "bridge/page_grant.hpp"
#include "catalogue_listing.hpp"
#include "config/configuration.hpp"
#include "dispatch/call_text.hpp"
#include "dispatch/event_loop.hpp"
#include "host/host.hpp"
#include "host/ready_dispatcher.hpp"
#include "session.hpp"

namespace {

// What a call needs, as the host holds it: one of each for the whole process, and no window, so no web view.
struct Invoker {
    const hub::config::Configuration& configuration = hub::config::configuration();
    hub::FamilyState state;
    const hub::bridge::CommandTable table = hub::make_command_table(state, configuration, std::nullopt);
    const hub::dispatch::Capability capability{.window_label = configuration.window.label};
    hub::dispatch::QueueLoop loop;
    hub::ReadyDispatcher dispatcher{table, capability, loop};
};

int invoke_once(const char* command, const char* json_args) {
    hub::Json args = hub::Json::object();
    if (json_args != nullptr) {
        // Past the bridge's limits: refused as the bridge refuses the page's call.
        if (hub::Result<void> within = hub::dispatch::check_call_limits(json_args); !within) {
            std::cerr << within.error() << "\n";
            return 1;
        }
        args = hub::Json::parse(json_args, nullptr, false);
        if (args.is_discarded()) {
            std::cerr << "hub-invoke: the arguments are not JSON\n";
            return 2;
        }
    }

    Invoker invoker;
    std::optional<hub::Result<hub::Json>> reply;
    invoker.loop.post([&] {
        invoker.dispatcher.get().invoke({.command = command, .args = std::move(args), .window = nullptr},
                                        [&reply](hub::Result<hub::Json> result) { reply.emplace(std::move(result)); });
    });
    invoker.loop.run_until([&reply] { return reply.has_value(); });

    if (!*reply) {
        std::cerr << reply->error() << "\n";
        return 1;
    }
    std::cout << reply->value().dump() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--session") {
        Invoker invoker;
        hub::invoke::run_session(std::cin, std::cout, invoker.dispatcher.get(), invoker.loop);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--page-grant") {
        Invoker invoker;
        std::cout << hub::bridge::page_grant(invoker.table).dump() << "\n";
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--commands") {
        Invoker invoker;
        std::cout << hub::bridge::command_listing(invoker.table).dump() << "\n";
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--catalogue") {
        std::cout << hub::invoke::catalogue_listing().dump() << "\n";
        return 0;
    }
    if (argc < 2 || argc > 3) {
        std::cerr
            << "usage: hub-invoke COMMAND [JSON-ARGS]\n       hub-invoke --session\n       hub-invoke --page-grant\n"
               "       hub-invoke --catalogue\n       hub-invoke --commands\n";
        return 2;
    }
    return invoke_once(argv[1], argc == 3 ? argv[2] : nullptr);
}
