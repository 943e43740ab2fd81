/*
 * Assembles the host: each builder step moves one part into the host under construction, and build
 * hands over the whole. make_command_table gathers the command families into one table, giving
 * sign-in and the frame their parts of the shared state by reference.
 */
#include "host/host.hpp"

#include "about/about_commands.hpp"
#include "account/account_commands.hpp"
#include "apps/app_commands.hpp"
#include "frame/frame_commands.hpp"
#include "recent/recent_commands.hpp"
#include "settings/settings_commands.hpp"
#include "sign_in/sign_in_commands.hpp"
#include "web/web_commands.hpp"
#include "window/window_commands.hpp"

namespace hub {

HostBuilder& HostBuilder::manage(std::unique_ptr<FamilyState> state) {
    // Only the pointer moves; the FamilyState keeps its address, so references already held by
    // registered commands stay valid.
    host_.state = std::move(state);
    return *this;
}

HostBuilder& HostBuilder::plugin(Plugin plugin) {
    host_.plugins.push_back(std::move(plugin));
    return *this;
}

HostBuilder& HostBuilder::invoke_handler(bridge::CommandTable commands) {
    host_.commands = std::move(commands);
    return *this;
}

// Callable only on an rvalue, because the host is moved out and the builder is spent afterwards.
Host HostBuilder::build(HostContext context) && {
    host_.context = context;
    return std::move(host_);
}

bridge::CommandTable make_command_table(FamilyState& state, const config::Configuration& configuration,
                                        std::optional<about::WebView> web_view) {
    bridge::CommandTable table;
    account::register_commands(table, configuration);
    apps::register_commands(table);
    recent::register_commands(table);
    settings::register_commands(table, configuration);
    sign_in::register_commands(table, state.pending_sign_in);
    web::register_commands(table, configuration);
    window::register_commands(table);
    frame::register_commands(table, state.caption);
    about::register_commands(table, configuration, std::move(web_view));
    return table;
}

}  // namespace hub
