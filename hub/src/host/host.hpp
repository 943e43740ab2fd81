#pragma once
// The host as start-up assembles it and hands it to the shell.

#include <memory>
#include <vector>

#include "bridge/command_table.hpp"
#include "bridge/pending_sign_in.hpp"
#include "core/result.hpp"
#include "host/host_context.hpp"
#include "host/plugins.hpp"

namespace hub {

struct Host {
    std::unique_ptr<bridge::PendingSignIn> pending_sign_in;
    std::vector<Plugin> plugins;
    bridge::CommandTable commands;
    HostContext context;
};

// Collects the host's parts in the order the shell expects them.
class HostBuilder {
public:
    HostBuilder& manage(std::unique_ptr<bridge::PendingSignIn> state);
    HostBuilder& plugin(Plugin plugin);
    HostBuilder& invoke_handler(bridge::CommandTable commands);
    Host build(HostContext context) &&;

private:
    Host host_;
};

// The program's commands, every family registered, the shell's own commands among them.
bridge::CommandTable make_command_table();

}  // namespace hub
