// hub-invoke COMMAND [JSON-ARGS]
//
// Runs one command through the Hub's real command table, with the bridge's argument checks and error
// texts, and prints the answer as JSON (exit 0) or the error text on standard error (exit 1).
// Usage errors exit 2.

#include <iostream>
#include <optional>

#include "bridge/call_text.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/pending_sign_in.hpp"
#include "config/configuration.hpp"
#include "host/host.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: hub-invoke COMMAND [JSON-ARGS]\n";
        return 2;
    }
    hub::Json args = hub::Json::object();
    if (argc == 3) {
        // Past the bridge's limits: refused as the bridge refuses the page's call.
        if (hub::Result<void> within = hub::bridge::check_call_limits(argv[2]); !within) {
            std::cerr << within.error() << "\n";
            return 1;
        }
        args = hub::Json::parse(argv[2], nullptr, false);
        if (args.is_discarded()) {
            std::cerr << "hub-invoke: the arguments are not JSON\n";
            return 2;
        }
    }

    const hub::config::Configuration& configuration = hub::config::configuration();
    const hub::bridge::CommandTable table = hub::make_command_table();
    const hub::bridge::Capability capability{.window_label = configuration.window.label};
    hub::bridge::PendingSignIn pending_sign_in;
    hub::bridge::QueueLoop loop;
    hub::bridge::WorkerPool pool;
    hub::bridge::Dispatcher dispatcher({.table = table,
                                        .capability = capability,
                                        .configuration = &configuration,
                                        .pending_sign_in = &pending_sign_in,
                                        .loop = loop,
                                        .pool = pool});

    std::optional<hub::Result<hub::Json>> reply;
    loop.post([&] {
        dispatcher.invoke({.command = argv[1], .args = std::move(args), .window = nullptr},
                          [&reply](hub::Result<hub::Json> result) { reply.emplace(std::move(result)); });
    });
    loop.run_until([&reply] { return reply.has_value(); });

    if (!*reply) {
        std::cerr << reply->error() << "\n";
        return 1;
    }
    std::cout << reply->value().dump() << "\n";
    return 0;
}
