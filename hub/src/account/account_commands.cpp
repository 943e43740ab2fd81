#include "account/account_commands.hpp"

#include "account/account_requests.hpp"
#include "account/summary.hpp"

namespace hub::account {

namespace {

// Every account command waits on the network (and may wait on the secret store), so all of them run on the
// worker pool with libcurl's blocking interface. The summary does too: what matters is that no wait holds
// the window's event loop, and a worker thread waiting on a socket does not.
bridge::Command account_command(std::string_view name, std::vector<bridge::Param> params, bridge::Handler run) {
    return {.name = name,
            .runs = bridge::Runs::Async,
            .injected = bridge::Injected::Configuration,
            .params = std::move(params),
            .run = std::move(run)};
}

}  // namespace

void register_commands(bridge::CommandTable& table) {
    table.add(
        account_command("account_exchange", {{"code", bridge::ArgKind::Text}, {"verifier", bridge::ArgKind::Text}},
                        [](const bridge::CallContext& context, const bridge::Arguments& args) {
                            return account_exchange(*context.configuration, args.text("code"), args.text("verifier"));
                        }));
    table.add(account_command("account_whoami", {}, [](const bridge::CallContext& context, const bridge::Arguments&) {
        return account_whoami(*context.configuration);
    }));
    table.add(
        account_command("account_destinations", {}, [](const bridge::CallContext& context, const bridge::Arguments&) {
            return account_destinations(*context.configuration);
        }));
    table.add(account_command("account_sign_out", {}, [](const bridge::CallContext& context, const bridge::Arguments&) {
        return account_sign_out(*context.configuration);
    }));
    table.add(
        account_command("hub_account_summary", {}, [](const bridge::CallContext& context, const bridge::Arguments&) {
            return hub_account_summary(*context.configuration);
        }));
}

}  // namespace hub::account
