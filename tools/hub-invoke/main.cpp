// hub-invoke COMMAND [JSON-ARGS]
//
// Runs one command through the Hub's real command table, with the bridge's argument checks and error
// texts, and prints the answer as JSON (exit 0) or the error text on standard error (exit 1).
// Usage errors exit 2.

#include <iostream>
#include <optional>

#include "assets/asset_set.hpp"
#include "bridge/dispatcher.hpp"
#include "host/host.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: hub-invoke COMMAND [JSON-ARGS]\n";
        return 2;
    }
    hub::Json args = hub::Json::object();
    if (argc == 3) {
        args = hub::Json::parse(argv[2], nullptr, false);
        if (args.is_discarded()) {
            std::cerr << "hub-invoke: the arguments are not JSON\n";
            return 2;
        }
    }

    auto context = hub::build_host_context(hub::config::configuration(), hub::assets::embedded_assets());
    if (!context) {
        std::cerr << "hub-invoke: " << context.error() << "\n";
        return 2;
    }
    const hub::bridge::CommandTable table = hub::make_command_table();
    hub::PendingSignIn pending_sign_in;
    hub::bridge::QueueLoop loop;
    hub::bridge::WorkerPool pool;
    hub::bridge::Dispatcher dispatcher({.table = table,
                                        .capability = context.value().capability,
                                        .host = &context.value(),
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
