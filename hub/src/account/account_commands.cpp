#include "account/account_commands.hpp"

#include "account_client/account_requests.hpp"
#include "account_client/summary.hpp"

namespace hub::account {

namespace {

using bridge::Arguments;
using bridge::CallContext;

// Every account command waits on the network (and may wait on the secret store), so all of them run on the
// worker pool with the HTTP client's blocking interface. The summary does too: what matters is that no wait holds
// the window's event loop, and a worker thread waiting on a socket does not.
bridge::Command account_command(std::string_view name, std::vector<bridge::Param> params, bridge::Handler run) {
    return {.name = name, .runs = bridge::Runs::Async, .params = std::move(params), .run = std::move(run)};
}

}  // namespace

void register_commands(bridge::CommandTable& table, const config::Configuration& configuration) {
    namespace client = account_client;
    table.add(
        account_command("account_exchange", {{"code", bridge::ArgKind::Text}, {"verifier", bridge::ArgKind::Text}},
                        [&configuration](const CallContext&, const Arguments& args) {
                            return client::account_exchange(configuration, args.text("code"), args.text("verifier"));
                        }));
    table.add(account_command("account_whoami", {}, [&configuration](const CallContext&, const Arguments&) {
        return client::account_whoami(configuration);
    }));
    table.add(account_command("account_destinations", {}, [&configuration](const CallContext&, const Arguments&) {
        return client::account_destinations(configuration);
    }));
    table.add(account_command("account_sign_out", {}, [&configuration](const CallContext&, const Arguments&) {
        return client::account_sign_out(configuration);
    }));
    table.add(account_command("hub_account_summary", {}, [&configuration](const CallContext&, const Arguments&) {
        return client::hub_account_summary(configuration);
    }));
}

}  // namespace hub::account
