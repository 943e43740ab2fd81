#pragma once
// The host as start-up assembles it and hands it to the shell.

#include <memory>
#include <optional>
#include <vector>

#include "about/about_info.hpp"
#include "bridge/command_table.hpp"
#include "config/configuration.hpp"
#include "core/result.hpp"
#include "frame/caption_state.hpp"
#include "host/host_context.hpp"
#include "host/plugins.hpp"
#include "sign_in/pending_sign_in.hpp"

namespace hub {

// What the command families keep between calls, one of each for the process: each family is handed its own
// part when it registers, and its commands refer to it from then on.
struct FamilyState {
    sign_in::PendingSignIn pending_sign_in;
    frame::CaptionState caption;
};

struct Host {
    std::unique_ptr<FamilyState> state;  // declared first, so it outlives the commands that refer to it
    std::vector<Plugin> plugins;
    bridge::CommandTable commands;
    HostContext context;
};

// Collects the host's parts in the order the shell expects them.
class HostBuilder {
public:
    HostBuilder& manage(std::unique_ptr<FamilyState> state);
    HostBuilder& plugin(Plugin plugin);
    HostBuilder& invoke_handler(bridge::CommandTable commands);
    Host build(HostContext context) &&;

private:
    Host host_;
};

// The program's commands, the shell's own among them: every family registered with its part of `state`
// and what it needs of `configuration`, both of which outlive the table, and About with the front end's
// web view (none for a front end without a window).
bridge::CommandTable make_command_table(FamilyState& state, const config::Configuration& configuration,
                                        std::optional<about::WebView> web_view);

}  // namespace hub
