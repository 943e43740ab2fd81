// hub-invoke COMMAND [JSON-ARGS]
// hub-invoke --session
// hub-invoke --page-grant
// hub-invoke --catalogue
//
// Runs one command through the Hub's real command table, with the bridge's argument checks and error
// texts, and prints the answer as JSON (exit 0) or the error text on standard error (exit 1).
// Usage errors exit 2. With --session, runs one call per line of standard input in one process and
// prints one answer per line (session.hpp); it exits 0 once the input ended and every answer is out.
// --page-grant prints the shell commands granted to the page's window, as the page's API receives them.
// With --catalogue, prints the applications' catalogue as JSON (catalogue_listing.hpp) and exits 0.

#include <iostream>
#include <optional>
#include <string_view>

#include "bridge/call_text.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/page_grant.hpp"
#include "bridge/pending_sign_in.hpp"
#include "catalogue_listing.hpp"
#include "config/configuration.hpp"
#include "host/host.hpp"
#include "session.hpp"

namespace {

// What a call needs, as the host holds it: one of each for the whole process.
struct Invoker {
    const hub::config::Configuration& configuration = hub::config::configuration();
    const hub::bridge::CommandTable table = hub::make_command_table();
    const hub::bridge::Capability capability{.window_label = configuration.window.label};
    hub::bridge::PendingSignIn pending_sign_in;
    hub::bridge::QueueLoop loop;
    // After the loop: a worker's last act is posting its answer to the loop.
    hub::bridge::WorkerPool pool;
    hub::bridge::Dispatcher dispatcher{{.table = table,
                                        .capability = capability,
                                        .configuration = &configuration,
                                        .pending_sign_in = &pending_sign_in,
                                        .loop = loop,
                                        .pool = pool}};
};

int invoke_once(const char* command, const char* json_args) {
    hub::Json args = hub::Json::object();
    if (json_args != nullptr) {
        // Past the bridge's limits: refused as the bridge refuses the page's call.
        if (hub::Result<void> within = hub::bridge::check_call_limits(json_args); !within) {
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
        invoker.dispatcher.invoke({.command = command, .args = std::move(args), .window = nullptr},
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
        hub::invoke::run_session(std::cin, std::cout, invoker.dispatcher, invoker.loop);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--page-grant") {
        std::cout << hub::bridge::page_grant(hub::make_command_table()).dump() << "\n";
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--catalogue") {
        std::cout << hub::invoke::catalogue_listing().dump() << "\n";
        return 0;
    }
    if (argc < 2 || argc > 3) {
        std::cerr
            << "usage: hub-invoke COMMAND [JSON-ARGS]\n       hub-invoke --session\n       hub-invoke --page-grant\n"
               "       hub-invoke --catalogue\n";
        return 2;
    }
    return invoke_once(argv[1], argc == 3 ? argv[2] : nullptr);
}
